// SPDX-License-Identifier: MIT
// Trimming what the user typed into a profile or pasted as a key: Unicode
// white space, so a full-width or no-break space from an input method goes
// as well as an ASCII one; and the slashes that end a base address.
#pragma once

#include <string_view>

namespace quilo {

// `text` (UTF-8) without the white-space characters (as is_blank judges
// them) at either end.
std::string_view trim_white_space(std::string_view text);

// `text` without the "/" characters at its end.
std::string_view without_trailing_slashes(std::string_view text);

}  // namespace quilo
