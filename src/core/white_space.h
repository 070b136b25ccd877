// SPDX-License-Identifier: MIT
// White space as the page's users type it: besides ASCII spaces and line
// breaks, the no-break and full-width spaces that Chinese and Japanese input
// methods produce.
#pragma once

#include <string_view>

namespace quilo {

// True when `text` (UTF-8) is empty or holds only Unicode White_Space
// characters. Bytes that are not such characters, valid UTF-8 or not, count
// as content.
bool is_blank(std::string_view text);

}  // namespace quilo
