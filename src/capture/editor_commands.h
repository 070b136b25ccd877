// SPDX-License-Identifier: MIT
// The capture editor's commands, all plain: editor_image, editor_output,
// resume_editor, close_editor, editor_result_layout.
#pragma once

#include "capture/capture_module.h"
#include "dispatch/dispatcher.h"

namespace quilo {

// `capture` must outlive the dispatcher.
void bind_editor_commands(Dispatcher& dispatcher, CaptureModule& capture);

}  // namespace quilo
