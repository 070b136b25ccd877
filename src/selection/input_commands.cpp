// SPDX-License-Identifier: MIT
#include "selection/input_commands.h"

#include "dispatch/handler_io.h"

namespace quilo {

// Each handler captures `input` by reference and converts the module's Result into a reply through
// as_reply, so module errors pass through unchanged.
void bind_input_commands(Dispatcher& dispatcher, InputModule& input) {
  dispatcher.bind("bind_shortcut",
                  [&input](const CommandCall& call) { return as_reply(input.bind(text_arg(call, "value"))); });
  dispatcher.bind("set_capture_shortcut", [&input](const CommandCall& call) {
    return as_reply(input.set_stored(ShortcutSlot::capture, text_arg(call, "value")));
  });
  dispatcher.bind("set_clipboard_shortcut", [&input](const CommandCall& call) {
    return as_reply(input.set_stored(ShortcutSlot::clipboard, text_arg(call, "value")));
  });
  dispatcher.bind("set_shortcut_recording", [&input](const CommandCall& call) -> Result<Reply> {
    // A false "active" stops any recording and replies with an empty Json; true starts the
    // recorder in the calling window.
    if (!call.args["active"].get<bool>()) {
      input.stop_recording();
      return Json();
    }
    return as_reply(input.start_recording(call.window));
  });
  // The {"text": …} object is itself the reply.
  dispatcher.bind("read_selection", [&input](const CommandCall&) -> Result<Reply> { return TRY(input.read_selection()); });
  // This command reads its argument from "text", where the shortcut commands use "value".
  dispatcher.bind("copy_text",
                  [&input](const CommandCall& call) { return as_reply(input.copy_text(text_arg(call, "text"))); });
}

}  // namespace quilo
