// SPDX-License-Identifier: MIT
// A base address as the user typed it: the slashes that end it go, so that
// paths can be appended to it.
#pragma once

#include <string_view>

namespace quilo {

// `text` without the "/" characters at its end.
std::string_view without_trailing_slashes(std::string_view text);

}  // namespace quilo
