// SPDX-License-Identifier: MIT
// Finding the text the user selected in another program, over an
// accessibility tree: the focused element, then its ancestors, then the
// focused window's web documents (found by the program itself where it can
// search its tree, else by a bounded breadth-first walk). Pure: the desktop's tree comes in through AccessibleDesktop,
// time through the read's deadline.
#pragma once

#include <string>

#include "core/result.h"
#include "selection/accessible_tree.h"

namespace quilo {

inline constexpr int max_ancestors = 15;
inline constexpr std::size_t max_walked_elements = 128;
// The whole read, every request to the other program included, ends after
// this: the hot key's answer never waits longer on a program that is slow
// or stuck.
inline constexpr Clock::Duration read_budget = std::chrono::milliseconds(250);

// The selected text as the user sees it: objects embedded in the selected
// text replaced by their own selected text, white space at its ends kept.
// "permission_denied" when the desktop cannot be reached, "no_selection"
// when no selection with visible characters is found by the deadline.
Result<std::string> find_selection(AccessibleDesktop& desktop, const ReadDeadline& deadline);

}  // namespace quilo
