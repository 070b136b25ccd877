// SPDX-License-Identifier: MIT
// The capture commands: start_capture, extract_text, read_capture_qr
// (async); open_capture_qr_link, export_image, discard_image,
// capture_save_location, update_capture_save_location (plain), and the
// editor's.
#pragma once

#include "capture/capture_module.h"
#include "core/worker_pool.h"
#include "dispatch/dispatcher.h"

namespace quilo {

// `capture` and `blocking_pool` (where recognition waits for the text
// reader) must outlive the dispatcher.
void bind_capture_commands(Dispatcher& dispatcher, CaptureModule& capture, WorkerPool& blocking_pool);

}  // namespace quilo
