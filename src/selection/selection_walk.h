// SPDX-License-Identifier: MIT
// Finding the text the user selected in another program, over an
// accessibility tree: the focused element, then its ancestors, then a
// bounded breadth-first walk of the focused window for a web document's
// selection. Pure: the desktop's tree comes in through AccessibleDesktop,
// time through a Clock.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/clock.h"
#include "core/result.h"

namespace quilo {

// What the walk needs to know of an element's role.
enum class AccessibleRole {
  none,        // the element reports no role
  text_input,  // an edit field: its selection is all there is to find
  container,   // holds other elements (application, window, panel, scroll pane, …)
  web_area,    // a web document: a container asked for its selection in the walk
  other,
};

class AccessibleElement {
 public:
  virtual ~AccessibleElement() = default;
  virtual AccessibleRole role() const = 0;
  virtual int process() const = 0;  // the id of the process the element belongs to
  // The texts the element reports as selected, in the order they are to be
  // tried; empty when it reports none.
  virtual std::vector<std::string> selected_texts() const = 0;
  virtual std::unique_ptr<AccessibleElement> parent() const = 0;  // null at the top
  virtual std::vector<std::unique_ptr<AccessibleElement>> children() const = 0;
};

class AccessibleDesktop {
 public:
  virtual ~AccessibleDesktop() = default;
  // The desktop's accessibility can be reached.
  virtual bool reachable() = 0;
  // The process of the program the user works in, or nullopt.
  virtual std::optional<int> frontmost_process() = 0;
  // The element with keyboard focus as the desktop reports it (it may belong
  // to another process than `process`), or null.
  virtual std::unique_ptr<AccessibleElement> focused_element(int process) = 0;
  // The focused window of `process`, or null.
  virtual std::unique_ptr<AccessibleElement> focused_window(int process) = 0;
};

inline constexpr int max_ancestors = 15;
inline constexpr std::size_t max_walked_elements = 128;
inline constexpr Clock::Duration walk_budget = std::chrono::milliseconds(250);

// The selected text, exactly as the program reports it (white space at its
// ends kept). "permission_denied" when the desktop cannot be reached,
// "no_selection" when no selection with visible characters is found.
Result<std::string> find_selection(AccessibleDesktop& desktop, const Clock& clock);

}  // namespace quilo
