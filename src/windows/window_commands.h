// SPDX-License-Identifier: MIT
// The window and panel commands: open_preferences, drag_panel, size_panel,
// panel_pin.
#pragma once

#include "core/event_sink.h"
#include "dispatch/dispatcher.h"
#include "windows/desktop.h"

namespace quilo {

// Both references must outlive the dispatcher.
void bind_window_commands(Dispatcher& dispatcher, Desktop& desktop, EventSink& events);

// Shows the preferences window on `tab` (normalised): an open window is
// focused and every window hears "preference-tab"; otherwise it is created
// on that tab. "window_error" when a step fails.
Result<void> open_preferences(Desktop& desktop, EventSink& events, std::string_view tab);

}  // namespace quilo
