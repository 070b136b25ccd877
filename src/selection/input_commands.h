// SPDX-License-Identifier: MIT
// The input module's commands: bind_shortcut, set_capture_shortcut,
// set_clipboard_shortcut, set_shortcut_recording, read_selection and
// copy_text, all plain.
#pragma once

#include "dispatch/dispatcher.h"
#include "selection/input_module.h"

namespace quilo {

// `input` must outlive the dispatcher.
void bind_input_commands(Dispatcher& dispatcher, InputModule& input);

}  // namespace quilo
