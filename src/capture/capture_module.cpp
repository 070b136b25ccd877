// SPDX-License-Identifier: MIT
#include "capture/capture_module.h"

#include <array>
#include <chrono>
#include <functional>

#include "capture/capture_files.h"
#include "capture/capture_link.h"
#include "capture/pin_geometry.h"
#include "capture/png_image.h"
#include "capture/reading/qr_codes.h"
#include "storage/settings_keys.h"

namespace quilo {

namespace {

// The answer of one start_capture. An overlay that goes away without
// answering still answers "cancelled".
class RegionAnswer {
 public:
  // Holds the start_capture callback until the overlay answers; the posted task and the desktop's
  // callback share it.
  explicit RegionAnswer(std::function<void(Result<PickedRegion>)> finish) : finish_(std::move(finish)) {}
  // The callback is moved out and cleared before it runs, so only the first send reaches it; later
  // sends, the destructor's included, do nothing.
  void send(Result<PickedRegion> outcome) {
    if (!finish_) return;
    auto finish = std::move(finish_);
    finish_ = nullptr;
    finish(std::move(outcome));
  }
  // When the last shared copy goes away unanswered, for instance because the desktop dropped its
  // callback without calling it, the caller still hears "cancelled".
  ~RegionAnswer() { send(fail("cancelled")); }

 private:
  std::function<void(Result<PickedRegion>)> finish_;
};

// The actions export_image accepts; any other action is "invalid_input" before a folder or image
// is looked at.
constexpr std::array<std::string_view, 4> export_actions{"copy", "finish", "save_png", "pin"};

bool has_nul(std::string_view text) { return text.find('\0') != std::string_view::npos; }

}  // namespace

CaptureModule::CaptureModule(CaptureServices services)
    : s_(std::move(services)), reader_(s_.text_reader), editor_(s_.editor) {}

void CaptureModule::start_capture(std::function<void(Result<Json>)> done) {
  // The first capture of a run starts the text reader, so that its models
  // are loaded while the user is still selecting.
  reader_.warm();
  // Every failure, "busy" and "cancelled" included, is recorded in last_error; a permission
  // failure also posts show_panel when one is set.
  auto answer = std::make_shared<RegionAnswer>([this, done = std::move(done)](Result<PickedRegion> picked) {
    Result<Json> region = captured_region(std::move(picked));
    if (!region) {
      const std::string& code = region.error().code;
      if ((code == "permission_requested" || code == "permission_denied") && s_.show_panel) {
        s_.main_queue.post(s_.show_panel);
      }
      s_.last_error.record(code);
    }
    done(std::move(region));
  });
  s_.main_queue.post([this, answer] {
    // While an overlay is up, a second start_capture answers "busy" at once and the first one goes
    // on.
    if (pending_) return answer->send(fail("busy"));
    pending_ = true;
    // A new capture leaves the editor and drops every held image, so ids from earlier captures
    // answer "invalid_image" from then on.
    editor_.leave();
    held_.clear();
    s_.desktop.pick_region([this, answer](Result<PickedRegion> picked) {
      pending_ = false;
      answer->send(std::move(picked));
    });
  });
}

// The image is held first, so a picture that check_png rejects fails the capture and leaves the
// previous region, screen and scale in place.
Result<Json> CaptureModule::captured_region(Result<PickedRegion> picked) {
  if (!picked) return fail(picked.error());
  std::string entry = picked->entry.empty() ? "select" : picked->entry;
  std::string id = TRY(hold(std::move(picked->png), entry));
  region_ = picked->region;
  visible_ = picked->visible;
  scale_ = picked->scale;
  // The editor frame is worked out once per capture and reused by every later placing; without a
  // screen it is the default frame.
  editor_frame_ = visible_.empty() ? EditorFrame{} : editor_content_frame(region_, visible_);
  return Json{{"imageId", id},
              {"editable", true},
              {"entry", entry},
              {"toolbarAbove", editor_frame_.toolbar_above},
              {"rightInset", editor_frame_.right_inset}};
}

Result<std::string> CaptureModule::hold(std::string png, std::string entry) {
  TRY(check_png(png));
  return held_.hold(std::move(png), std::move(entry));
}

std::optional<HeldImage> CaptureModule::capture_data(std::string_view id) const { return held_.find(id); }

void CaptureModule::release_capture(std::string_view id) {
  if (held_.release(id)) s_.desktop.remove_backdrops();
}

// Leaves the editor, drops all held images and closes any overlay still up, whose pending answer
// then becomes "cancelled".
void CaptureModule::capture_owner_closed() {
  leave_editor();
  held_.clear();
  if (pending_) s_.desktop.cancel_pick();
}

void CaptureModule::notify_capture_closed() {
  // Nobody to tell when the main window is gone: nothing shows the capture then.
  s_.events.notify("main", "capture-closed");
}

// An id with a NUL byte, or one that is not held, is "invalid_image"; if the image stopped being
// held during the read, which may take seconds, the answer is "cancelled" whatever the read gave.
Result<Json> CaptureModule::recognise(std::string_view id, bool text) {
  if (has_nul(id)) return fail("invalid_image");
  std::optional<HeldImage> image = held_.find(id);
  if (!image) return fail("invalid_image");
  Result<Json> result = text ? read_text(*image->png) : read_codes(*image->png);
  // What was read belongs to an image the user no longer looks at.
  if (!held_.still_holds(image->png)) return fail("cancelled");
  return result;
}

// The reader's pieces are joined into lines; when nothing joins, the answer is "no_text" instead
// of an empty result.
Result<Json> CaptureModule::read_text(const std::string& png) {
  auto pieces = TRY(reader_.read(png));
  auto lines = join_text_lines(std::move(pieces));
  if (!lines) return fail("no_text");
  return text_result_json(*lines);
}

// A picture that does not decode is "extract_failed"; errors from read_qr_codes pass through
// unchanged.
Result<Json> CaptureModule::read_codes(const std::string& png) {
  auto rgba = decode_png(png);
  if (!rgba) return fail("extract_failed", rgba.error().message);
  return qr_codes_json(TRY(read_qr_codes(*rgba)));
}

Result<Json> CaptureModule::extract_text(std::string_view id) {
  auto result = recognise(id, true);
  if (!result) s_.last_error.record(result.error().code);
  return result;
}

Result<Json> CaptureModule::read_qr(std::string_view id) { return recognise(id, false); }

Result<void> CaptureModule::open_link(const std::string& address) {
  if (!is_openable_capture_link(address)) return fail("invalid_link");
  return s_.opener.open_address(address);
}

Result<void> CaptureModule::export_image(std::string_view id, std::string_view action) {
  if (std::ranges::find(export_actions, action) == export_actions.end()) return fail("invalid_input");
  // The folder is resolved before the image is looked up, so for finish and save_png a folder
  // error comes before an unknown id.
  std::filesystem::path folder = TRY(folder_for(action));
  std::optional<HeldImage> image = held_.find(id);
  if (!image) return fail("invalid_image");
  return deliver(*image->png, action, folder);
}

Result<std::filesystem::path> CaptureModule::folder_for(std::string_view action) {
  if (action != "finish" && action != "save_png") return std::filesystem::path();
  std::filesystem::path folder = TRY(save_folder());
  if (has_nul(folder.native())) return fail("invalid_directory");
  return folder;
}

// Used by both export_image and editor_output: copy goes to the clipboard, pin to a pinned window,
// finish saves under a fresh name, and save_png asks for a path and replaces that file, where a
// cancelled dialog gives "cancelled".
Result<void> CaptureModule::deliver(const std::string& png, std::string_view action,
                                    const std::filesystem::path& folder) {
  if (action == "copy") return s_.desktop.copy_png(png);
  if (action == "pin") return pin(png);
  if (action == "finish") {
    TRY(save_capture_file(folder, png, std::chrono::system_clock::now()));
    return {};
  }
  if (action == "save_png") {
    auto path = s_.desktop.choose_save_path(folder, "Quilo 截图.png");
    if (!path) return fail("cancelled");
    return write_capture_file(*path, png);
  }
  return fail("export_failed", "no such export");
}

Result<void> CaptureModule::pin(const std::string& png) {
  // The picture's pixel size, the capture's scale and the region's top-left corner set the pinned
  // frame inside the screen's work area.
  Size pixels = TRY(check_png(png));
  if (visible_.empty()) return fail("export_failed", "no screen to pin to");
  Rect frame = pin_frame(pixels, scale_, {region_.x, region_.y}, visible_);
  if (!s_.editor.pin_image(png, frame)) return fail("export_failed", "the picture could not be pinned");
  return {};
}

// An unknown id fails before anything is placed; the held picture is returned only once placing
// worked.
Result<std::string> CaptureModule::editor_image(std::string_view id) {
  std::optional<HeldImage> image = held_.find(id);
  if (!image) return fail("invalid_image");
  if (!editor_.place(editor_frame_.frame, visible_)) return fail("invalid_window");
  return *image->png;
}

Result<void> CaptureModule::resume_editor(std::string_view id) {
  TRY(editor_image(id));
  return {};
}

void CaptureModule::close_editor() { leave_editor(); }

void CaptureModule::leave_editor() {
  editor_.leave();
  s_.desktop.remove_backdrops();
}

// Hiding needs no held image; showing for an id that is not held leaves the editor alone and
// answers 0.
Result<double> CaptureModule::result_layout(std::string_view id, bool show) {
  if (has_nul(id)) return fail("invalid_image");
  if (!show) return editor_.hide_result_pane();
  if (!held_.find(id)) return 0.0;
  return editor_.show_result_pane();
}

Result<void> CaptureModule::editor_output(std::string_view id, std::string_view action, std::string png) {
  // The checks run in this order: the folder for saving actions, the held id, the unsupported
  // scroll preview, then whether `png` decodes.
  std::filesystem::path folder = TRY(folder_for(action));
  if (!held_.find(id)) return fail("invalid_image");
  // The stitched preview of a scroll capture shows only while its layout is
  // on the screen, which this desktop does not lay out.
  if (action == "scroll_preview") return fail("export_failed", "no scroll capture layout");
  TRY(decode_png(png));
  // ocr and review replace the held picture with the edited one under the same id, so later reads
  // see the edits; review also keeps the window shown after leaving.
  if (action == "ocr" || action == "review") {
    if (!held_.replace(id, std::move(png))) return fail("invalid_image");
    if (action == "review") editor_.keep_shown();
    return {};
  }
  return deliver(png, action, folder);
}

Result<std::filesystem::path> CaptureModule::save_folder() {
  return capture_save_folder(s_.store, default_capture_folder());
}

Result<std::filesystem::path> CaptureModule::choose_save_folder() {
  auto current = save_folder();
  // Only a missing folder lets the dialog open; any other storage error is returned as it is.
  if (!current && current.error().code != "directory_unavailable") return current;
  const char* home = std::getenv("HOME");
  // The dialog starts at the current folder, else at $HOME, else at the root.
  std::filesystem::path start = current ? *current : std::filesystem::path(home ? home : "/");
  auto chosen = s_.desktop.choose_folder(start);
  // Cancelling keeps the setting and returns what it was, including a "directory_unavailable"
  // error.
  if (!chosen) return current;
  std::error_code error;
  // Only an existing folder whose path has no NUL byte is stored.
  if (has_nul(chosen->native()) || !std::filesystem::is_directory(*chosen, error)) {
    return fail("invalid_directory");
  }
  TRY(s_.store.write(settings_key::capture_directory, chosen->string()));
  return *chosen;
}

}  // namespace quilo
