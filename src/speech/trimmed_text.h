// SPDX-License-Identifier: MIT
// White space at the ends of a text, as users paste it: besides ASCII spaces
// and line breaks, the no-break and full-width spaces of Chinese and Japanese
// input methods.
#pragma once

#include <string_view>

namespace quilo {

// `text` (UTF-8) without Unicode White_Space characters at either end. Bytes
// that are not valid UTF-8 count as content.
std::string_view trim_white_space(std::string_view text);

}  // namespace quilo
