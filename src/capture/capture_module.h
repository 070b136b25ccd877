// SPDX-License-Identifier: MIT
// The command side of region capture: one capture at a time, from the
// overlay to the held PNG, and what is read from or done with that PNG
// (text, QR codes, clipboard, files).
#pragma once

#include <filesystem>
#include <memory>
#include <functional>
#include <optional>
#include <string>

#include "capture/capture_desktop.h"
#include "capture/capture_editor.h"
#include "capture/editor_desktop.h"
#include "capture/editor_geometry.h"
#include "capture/held_capture.h"
#include "capture/reading/text_reader.h"
#include "core/event_sink.h"
#include "core/json.h"
#include "core/main_queue.h"
#include "core/result.h"
#include "diagnostics/last_error.h"
#include "release/address_opener.h"
#include "storage/store.h"

namespace quilo {

// Each must outlive the module.
struct CaptureServices {
  Store& store;
  EventSink& events;
  MainQueue& main_queue;
  LastError& last_error;
  CaptureDesktop& desktop;
  EditorDesktop& editor;
  AddressOpener& opener;
  std::function<void()> show_panel;   // lets the page explain a missing permission; main thread
  std::filesystem::path text_reader;  // the quilo-text-reader program
};

class CaptureModule {
 public:
  explicit CaptureModule(CaptureServices services);

  // Shows the overlay and returns; `done` gets the region once the user
  // fixed it: {"imageId", "editable", "entry", "toolbarAbove",
  // "rightInset"}; "busy" while another capture is pending, the overlay's
  // errors as they are. The earlier capture is forgotten first. Every error
  // is kept as the last error. Any thread; `done` runs on the main thread.
  void start_capture(std::function<void(Result<Json>)> done);
  // Holds `png` as the capture made for `entry`, as a screenshot would;
  // its new id, or "invalid_image" when `png` is no PNG.
  Result<std::string> hold(std::string png, std::string entry);
  // The held PNG when `id` names it.
  std::optional<HeldImage> capture_data(std::string_view id) const;
  // Forgets the held image when `id` names it.
  void release_capture(std::string_view id);
  // The capture's owner (the panel) went away: the editor is left, the image
  // forgotten and a pending overlay ends with "cancelled". Main thread.
  void capture_owner_closed();
  // Tells the window "main" that its capture view was closed.
  void notify_capture_closed();

  // {"text", "bounds"} of the held image `id`: "invalid_image" when not held,
  // "no_text", "extract_failed", or "cancelled" when another image took its
  // place meanwhile. Every error is kept as the last error.
  Result<Json> extract_text(std::string_view id);
  // [{"text", "bounds"}, ...] of the QR codes in the held image `id`; errors
  // as extract_text, none kept.
  Result<Json> read_qr(std::string_view id);
  // Opens an http(s) link read from a code in the browser; "invalid_link"
  // for any other address. Main thread.
  Result<void> open_link(const std::string& address);

  // "copy", "finish", "save_png" or "pin" with the held image `id`:
  // "invalid_input" for another action, "invalid_image" when not held,
  // "cancelled" when the user closed the save dialog, "export_failed",
  // folder errors. Main thread.
  Result<void> export_image(std::string_view id, std::string_view action);
  // The editor (main thread) -------------------------------------------
  // The held PNG `id`, the editor placed over its region first:
  // "invalid_image" when not held, "invalid_window" when it could not be
  // placed (nothing is placed then).
  Result<std::string> editor_image(std::string_view id);
  // Places the editor again for the held image `id`; errors as editor_image.
  Result<void> resume_editor(std::string_view id);
  // Leaves the editor, giving the window back as it was.
  void close_editor();
  // Widens the editor for the result pane (`show`) or narrows it back: how
  // far it is widened (336 to the right, -336 to the left, or 0). Only the
  // held image's editor widens; "invalid_image" for an id with NUL.
  Result<double> result_layout(std::string_view id, bool show);
  // What the editor made of the held image `id` (`png`, a PNG by its
  // signature), for `action`: "ocr" and "review" put it in the held image's
  // place (review also keeps the window shown after the editor), "pin",
  // "copy", "finish" and "save_png" as export_image. "invalid_image" when
  // `id` is not held or `png` does not decode, "export_failed" for another
  // action, the export's and the folder's errors.
  Result<void> editor_output(std::string_view id, std::string_view action, std::string png);

  // The folder captures are saved into; "directory_unavailable", storage errors.
  Result<std::filesystem::path> save_folder();
  // Lets the user choose the save folder and keeps it; the current one when
  // the user cancelled. Main thread.
  Result<std::filesystem::path> choose_save_folder();

 private:
  Result<Json> captured_region(Result<PickedRegion> picked);
  Result<Json> recognise(std::string_view id, bool text);
  Result<Json> read_text(const std::string& png);
  Result<Json> read_codes(const std::string& png);
  // The save folder for "finish" and "save_png", none for other actions.
  Result<std::filesystem::path> folder_for(std::string_view action);
  Result<void> deliver(const std::string& png, std::string_view action, const std::filesystem::path& folder);
  Result<void> pin(const std::string& png);
  // Gives the editor's window back and takes the dimmed screens around it away.
  void leave_editor();

  CaptureServices s_;
  HeldCapture held_;
  TextReader reader_;
  bool pending_ = false;  // an overlay is up; main thread only
  // Where the held capture was taken; main thread only.
  Rect region_;
  Rect visible_;
  // Where the editor lies, worked out once for both its window and the page.
  EditorFrame editor_frame_;
  double scale_ = 1;
  CaptureEditor editor_;
};

}  // namespace quilo
