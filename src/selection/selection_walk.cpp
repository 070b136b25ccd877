// SPDX-License-Identifier: MIT
#include "selection/selection_walk.h"

#include "selection/hypertext.h"

namespace quilo {

namespace {

std::optional<std::string> selection_on(const AccessibleElement& element, const ReadDeadline& deadline) {
  std::string text = selected_visible_text(element, deadline);
  if (!holds_visible_text(text)) return std::nullopt;
  return text;
}

bool is_container(AccessibleRole role) { return role == AccessibleRole::container || role == AccessibleRole::web_area; }

// What asking the focused element and its ancestors came to.
enum class Climb { found, stopped, nothing };

Climb climb_from(const AccessibleElement& focused, int process, const ReadDeadline& deadline, std::string& found) {
  if (auto text = selection_on(focused, deadline)) {
    found = std::move(*text);
    return Climb::found;
  }
  // A caret in an edit field with nothing selected: the user meant that field.
  if (focused.role() == AccessibleRole::text_input) return Climb::stopped;
  std::unique_ptr<AccessibleElement> current = focused.parent();
  for (int examined = 0; current && current->process() == process && examined < max_ancestors && !deadline.passed();
       ++examined) {
    if (auto text = selection_on(*current, deadline)) {
      found = std::move(*text);
      return Climb::found;
    }
    if (current->role() == AccessibleRole::text_input) return Climb::stopped;
    current = current->parent();
  }
  return Climb::nothing;
}

// A web document's selection in the window: breadth-first over a list that
// only grows, so no more than max_walked_elements are ever looked at.
std::optional<std::string> walk_window(std::unique_ptr<AccessibleElement> window, const ReadDeadline& deadline) {
  if (auto documents = window->documents_inside()) {
    for (auto& document : *documents) {
      if (deadline.passed()) break;
      if (auto text = selection_on(*document, deadline)) return text;
    }
    return std::nullopt;
  }
  std::vector<std::unique_ptr<AccessibleElement>> queue;
  queue.push_back(std::move(window));
  for (std::size_t i = 0; i < queue.size(); ++i) {
    if (deadline.passed()) return std::nullopt;
    const AccessibleElement& element = *queue[i];
    if (element.role() == AccessibleRole::web_area) {
      if (auto text = selection_on(element, deadline)) return text;
      continue;
    }
    if (queue.size() >= max_walked_elements) continue;
    for (auto& child : element.children()) {
      if (queue.size() >= max_walked_elements) break;
      if (child) queue.push_back(std::move(child));
    }
  }
  return std::nullopt;
}

}  // namespace

Result<std::string> find_selection(AccessibleDesktop& desktop, const ReadDeadline& deadline) {
  if (!desktop.reachable()) return fail("permission_denied");
  auto process = desktop.frontmost_process();
  if (!process) return fail("no_selection", "no program in front");

  auto focused = desktop.focused_element(*process);
  // Focus in another process (a floating panel of ours, say) is not what the user selected in.
  if (focused && focused->process() != *process) focused.reset();
  if (focused) {
    std::string found;
    switch (climb_from(*focused, *process, deadline, found)) {
      case Climb::found:
        return found;
      case Climb::stopped:
        return fail("no_selection", "empty edit field");
      case Climb::nothing:
        break;
    }
  }
  bool walk = !focused || focused->role() == AccessibleRole::none || is_container(focused->role());
  if (walk) {
    if (auto window = desktop.focused_window(*process)) {
      if (auto text = walk_window(std::move(window), deadline)) return *text;
    }
  }
  return fail("no_selection");
}

}  // namespace quilo
