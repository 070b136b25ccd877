// SPDX-License-Identifier: MIT
#include "capture/editor_commands.h"

#include <algorithm>
#include <cstddef>

#include "capture/png_image.h"
#include "dispatch/handler_io.h"

namespace quilo {

namespace {

// The smallest body accepted is exactly the PNG signature. A shorter body cannot start with it, so
// the size test rules it out before the prefix test runs.
constexpr std::size_t smallest_png = png_signature.size();
// 96 << 20 is 96 MiB. A larger body is refused as "invalid_image" before the module sees it.
constexpr std::size_t largest_edited_png = 96 << 20;  // far above any screen's picture

// A header value the editor sends: present, printable ASCII without spaces.
std::optional<std::string> header_token(const CommandCall& call, const std::string& name) {
  auto found = call.headers.find(name);
  // A missing header and an empty one both give nullopt, and editor_output then answers
  // "invalid_input".
  if (found == call.headers.end() || found->second.empty()) return std::nullopt;
  // Every byte must lie strictly between space and DEL. Spaces, control characters, NUL and bytes
  // of 0x80 and above all fail, so an id with NUL never reaches the module.
  bool visible = std::ranges::all_of(found->second, [](char c) { return c > ' ' && c < 0x7f; });
  if (!visible) return std::nullopt;
  return found->second;
}

// An edited picture is sent as raw bytes; a JSON call is a page that
// mistook the command for an ordinary one.
bool sent_as_json(const CommandCall& call) {
  auto type = call.headers.find("content-type");
  // Matching on the prefix lets "application/json; charset=utf-8" count as JSON too.
  return type != call.headers.end() && type->second.starts_with("application/json");
}

// The checks run in a set order. The headers and content type come first ("invalid_input"), then
// the size and the signature ("invalid_image"). Only after both does the module decode the PNG,
// and it may still answer "invalid_image".
Result<Reply> editor_output(CaptureModule& capture, const CommandCall& call) {
  auto id = header_token(call, "x-image-id");
  auto action = header_token(call, "x-action");
  if (!id || !action || sent_as_json(call)) return fail("invalid_input");
  if (call.body.size() < smallest_png || call.body.size() > largest_edited_png ||
      !std::string_view(call.body).starts_with(png_signature)) {
    return fail("invalid_image");
  }
  TRY(capture.editor_output(*id, *action, call.body));
  return Json();
}

}  // namespace

void bind_editor_commands(Dispatcher& dispatcher, CaptureModule& capture) {
  dispatcher.bind("editor_image", [&capture](const CommandCall& call) -> Result<Reply> {
    // The editor is placed before the bytes come back. They go out raw, typed image/png, rather
    // than as JSON.
    std::string png = TRY(capture.editor_image(text_arg(call, "imageId")));
    return RawBytes{std::move(png), "image/png"};
  });
  dispatcher.bind("editor_output", [&capture](const CommandCall& call) { return editor_output(capture, call); });
  dispatcher.bind("resume_editor", [&capture](const CommandCall& call) -> Result<Reply> {
    TRY(capture.resume_editor(text_arg(call, "imageId")));
    return Json();
  });
  dispatcher.bind("close_editor", [&capture](const CommandCall&) -> Result<Reply> {
    capture.close_editor();
    return Json();
  });
  dispatcher.bind("editor_result_layout", [&capture](const CommandCall& call) -> Result<Reply> {
    // The reply is the bare offset: 336, -336 or 0.
    return Json(TRY(capture.result_layout(text_arg(call, "imageId"), call.args["show"].get<bool>())));
  });
}

}  // namespace quilo
