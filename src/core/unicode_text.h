// SPDX-License-Identifier: MIT
// Text as it arrives: UTF-8 validity for bytes from outside (decrypted
// tokens, other programs' output), its length in characters, and white space as users type and paste
// it — besides ASCII spaces and line breaks, the no-break and full-width
// spaces of Chinese and Japanese input methods (Unicode White_Space, as ICU
// knows it).
#pragma once

#include <cstddef>
#include <string_view>

namespace quilo {

// True when `bytes` is well-formed UTF-8: no overlong forms, no surrogates,
// nothing above U+10FFFF, no truncated sequence.
bool is_valid_utf8(std::string_view bytes);

// The code points in `text` (UTF-8): the characters a length limit counts.
// An ill-formed sequence counts as one.
std::size_t code_point_count(std::string_view text);

// True when `text` (UTF-8) is empty or holds only White_Space characters.
// Bytes that are not such characters, valid UTF-8 or not, count as content.
bool is_blank(std::string_view text);

// `text` (UTF-8) without White_Space characters at either end. Bytes that
// are not valid UTF-8 count as content.
std::string_view trim_white_space(std::string_view text);

}  // namespace quilo
