// SPDX-License-Identifier: MIT
#include "capture/capture_commands.h"

#include "capture/editor_commands.h"
#include "dispatch/handler_io.h"

namespace quilo {

namespace {

// The folder's path as text.
Result<Reply> folder_reply(Result<std::filesystem::path> folder) { return Json(TRY(std::move(folder)).string()); }

}  // namespace

void bind_capture_commands(Dispatcher& dispatcher, CaptureModule& capture, WorkerPool& blocking_pool) {
  // The overlay waits for the user as long as they take: no thread waits with it.
  dispatcher.bind_deferred("start_capture", [&capture](const CommandCall&, Responder respond) {
    capture.start_capture([respond](Result<Json> region) { respond(as_reply(std::move(region))); });
  });
  // Reading waits for the text reader for up to seconds: on the blocking
  // pool, so that the async commands' threads stay free.
  dispatcher.bind_deferred("extract_text", [&capture, &blocking_pool](const CommandCall& call, Responder respond) {
    answer_from(blocking_pool, "extract_text", respond, [&capture, id = text_arg(call, "imageId")] {
      return capture.extract_text(id);
    });
  });
  dispatcher.bind_deferred("read_capture_qr", [&capture, &blocking_pool](const CommandCall& call, Responder respond) {
    answer_from(blocking_pool, "read_capture_qr", respond, [&capture, id = text_arg(call, "imageId")] {
      return capture.read_qr(id);
    });
  });
  dispatcher.bind("open_capture_qr_link", [&capture](const CommandCall& call) {
    return as_reply(capture.open_link(text_arg(call, "address")));
  });
  dispatcher.bind("export_image", [&capture](const CommandCall& call) {
    return as_reply(capture.export_image(text_arg(call, "imageId"), text_arg(call, "action")));
  });
  dispatcher.bind("discard_image", [&capture](const CommandCall& call) -> Result<Reply> {
    capture.release_capture(text_arg(call, "imageId"));
    return Json();
  });
  dispatcher.bind("capture_save_location", [&capture](const CommandCall&) { return folder_reply(capture.save_folder()); });
  dispatcher.bind("update_capture_save_location",
                  [&capture](const CommandCall&) { return folder_reply(capture.choose_save_folder()); });
  bind_editor_commands(dispatcher, capture);
}

}  // namespace quilo
