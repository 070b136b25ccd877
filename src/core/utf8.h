// SPDX-License-Identifier: MIT
// UTF-8 validity, for bytes that arrive from outside (decrypted tokens,
// output of other programs) before they are treated as text.
#pragma once

#include <string_view>

namespace quilo {

// True when `bytes` is well-formed UTF-8: no overlong forms, no surrogates,
// nothing above U+10FFFF, no truncated sequence.
bool is_valid_utf8(std::string_view bytes);

}  // namespace quilo
