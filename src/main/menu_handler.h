// SPDX-License-Identifier: MIT
// What the status menu's actions do to the program.
#pragma once

#include "core/event_sink.h"
#include "native/menu_action.h"
#include "selection/input_module.h"
#include "windows/desktop.h"

namespace quilo {

// Where the actions go; every reference must outlive the menu.
struct MenuTargets {
  Desktop& desktop;
  EventSink& events;
  InputModule& input;
};

// Performs `action` inside the native-callback guard. Failures are not
// reported: a menu click has nobody to answer. Main thread.
void perform_menu_action(const MenuTargets& targets, MenuAction action);

}  // namespace quilo
