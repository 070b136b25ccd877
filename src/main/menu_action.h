// SPDX-License-Identifier: MIT
// The numbered actions of the status menu: 0 show the panel, 1 start a
// region capture, 2 open the preferences, 3 translate the selected text,
// 4 translate the clipboard text.
#pragma once

#include "core/event_sink.h"
#include "selection/input_module.h"
#include "windows/desktop.h"

namespace quilo {

// Where the actions go; must live until the process ends.
struct MenuTargets {
  Desktop& desktop;
  EventSink& events;
  InputModule& input;
};

// Start-up tells menu_action where its actions go; once.
void publish_menu_targets(MenuTargets& targets);

// Runs action `number` inside the native-callback guard. Before start-up
// has published the application handle and the targets it does nothing;
// an unknown number does nothing. Failures are not reported: a menu click
// has nobody to answer. Main thread.
void menu_action(int number);

}  // namespace quilo
