// SPDX-License-Identifier: MIT
#include "selection/input_commands.h"

namespace quilo {

namespace {

Result<Reply> null_or(Result<void> outcome) {
  TRY(std::move(outcome));
  return Json();
}

std::string text_arg(const CommandCall& call, const char* key) { return call.args[key].get<std::string>(); }

}  // namespace

void bind_input_commands(Dispatcher& dispatcher, InputModule& input) {
  dispatcher.bind("bind_shortcut",
                  [&input](const CommandCall& call) { return null_or(input.bind(text_arg(call, "value"))); });
  dispatcher.bind("set_capture_shortcut", [&input](const CommandCall& call) {
    return null_or(input.set_stored(ShortcutSlot::capture, text_arg(call, "value")));
  });
  dispatcher.bind("set_clipboard_shortcut", [&input](const CommandCall& call) {
    return null_or(input.set_stored(ShortcutSlot::clipboard, text_arg(call, "value")));
  });
  dispatcher.bind("set_shortcut_recording", [&input](const CommandCall& call) -> Result<Reply> {
    if (!call.args["active"].get<bool>()) {
      input.stop_recording();
      return Json();
    }
    return null_or(input.start_recording(call.window));
  });
  dispatcher.bind("read_selection", [&input](const CommandCall&) -> Result<Reply> { return TRY(input.read_selection()); });
  dispatcher.bind("copy_text",
                  [&input](const CommandCall& call) { return null_or(input.copy_text(text_arg(call, "text"))); });
}

}  // namespace quilo
