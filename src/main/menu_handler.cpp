// SPDX-License-Identifier: MIT
#include "main/menu_handler.h"

#include "dispatch/native_guard.h"
#include "windows/window_commands.h"

namespace quilo {

namespace {

void perform(const MenuTargets& targets, MenuAction action) {
  switch (action) {
    case MenuAction::show_panel:
      return targets.desktop.show_panel(false);
    case MenuAction::capture_region:
      // The capture control in "main" starts the region capture.
      return targets.events.notify("main", "capture-shortcut");
    case MenuAction::open_preferences:
      // A click has nobody to answer: a window that cannot open stays closed.
      return (void)open_preferences(targets.desktop, targets.events, "general");
    case MenuAction::translate_selection:
      return targets.input.deliver_text(targets.input.read_selection());
    case MenuAction::translate_clipboard:
      return targets.input.show_clipboard_text();
  }
}

}  // namespace

void perform_menu_action(const MenuTargets& targets, MenuAction action) {
  guard_native_callback("menu_action", [&] { perform(targets, action); });
}

}  // namespace quilo
