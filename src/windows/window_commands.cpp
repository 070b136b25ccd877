// SPDX-License-Identifier: MIT
#include "windows/window_commands.h"

#include "windows/preference_tab.h"

namespace quilo {

namespace {

constexpr std::string_view preferences_label = "preferences";

// Any failed step, whatever its own code, comes back as "window_error" with the step's message
// kept, so callers see one code for every way opening the window can fail.
Result<void> as_window_error(Result<void> step) {
  if (!step) return fail("window_error", step.error().message);
  return {};
}

}  // namespace

// The tab is normalised once, so the event for an open window and the address of a new one carry
// the same name; an unknown tab such as "x" arrives as "general".
Result<void> open_preferences(Desktop& desktop, EventSink& events, std::string_view tab) {
  std::string name = normalise_preference_tab(tab);
  if (desktop.has_window(preferences_label)) {
    // Focus comes first: when it fails, no window hears the tab change.
    TRY(as_window_error(desktop.focus_window(preferences_label)));
    return as_window_error(events.emit_all("preference-tab", Json(name)));
  }
  // A new window reads its tab from its own address; no event then.
  return as_window_error(desktop.create_window({.label = std::string(preferences_label),
                                                .title = "Quilo 设置",
                                                .width = 800,
                                                .height = 580,
                                                .min_width = 640,
                                                .min_height = 440,
                                                .page = "index.html?preferences=" + name}));
}

void bind_window_commands(Dispatcher& dispatcher, Desktop& desktop, EventSink& events) {
  // A failure from open_preferences is passed on as the command's error; success answers null.
  dispatcher.bind("open_preferences", [&desktop, &events](const CommandCall& call) -> Result<Reply> {
    TRY(open_preferences(desktop, events, call.args["tab"].get<std::string>()));
    return Json();
  });
  // Plain commands already run on the main thread, where the panel lives.
  dispatcher.bind("drag_panel", [&desktop](const CommandCall&) -> Result<Reply> {
    desktop.drag_panel();
    return Json();
  });
  // The height goes to the desktop unchecked; holding it to the visible area happens in the
  // desktop's fit_panel.
  dispatcher.bind("size_panel", [&desktop](const CommandCall& call) -> Result<Reply> {
    desktop.fit_panel(call.args["height"].get<double>());
    return Json();
  });
  dispatcher.bind("panel_pin", [&desktop](const CommandCall& call) -> Result<Reply> {
    desktop.pin_panel(call.args["pinned"].get<bool>());
    return Json();
  });
}

}  // namespace quilo
