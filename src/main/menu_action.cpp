// SPDX-License-Identifier: MIT
#include "main/menu_action.h"

#include "main/app_handle.h"
#include "dispatch/native_guard.h"
#include "windows/window_commands.h"

namespace quilo {

namespace {

// Filled once by publish_menu_targets and read without a lock by menu_action.
SetOnce<MenuTargets> targets_cell;

void perform(MenuTargets& targets, int number) {
  switch (number) {
    case 0:
      return targets.desktop.show_panel(false);
    case 1: {
      // The capture control in "main" starts the region capture.
      [[maybe_unused]] auto sent = targets.events.emit_to("main", "capture-shortcut", Json());
      return;
    }
    case 2: {
      [[maybe_unused]] auto opened = open_preferences(targets.desktop, targets.events, "general");
      return;
    }
    case 3:
      return targets.input.deliver_text(targets.input.read_selection());
    case 4:
      return targets.input.show_clipboard_text();
    // Any number outside 0 to 4 does nothing.
    default:
      return;
  }
}

}  // namespace

// A second call keeps the first targets, because publish refuses a cell that is already set.
void publish_menu_targets(MenuTargets& targets) { targets_cell.publish(targets); }

void menu_action(int number) {
  // Runs perform only when both the application handle and the targets have been published;
  // otherwise the click does nothing. The guard catches and reports any exception.
  guard_native_callback("menu_action", [&] {
    with_app([&](App&) { when_published(targets_cell, [&](MenuTargets& targets) { perform(targets, number); }); });
  });
}

}  // namespace quilo
