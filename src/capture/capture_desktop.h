// SPDX-License-Identifier: MIT
// What the capture commands need from the desktop: the region overlay, the
// clipboard and the file choosers. The application lends the GTK/X11 one;
// the development host, which has no display, lends StagedCaptureDesktop.
// Main thread only.
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "capture/screen_geometry.h"
#include "core/result.h"

namespace quilo {

// A region the user fixed and the action chosen for it.
struct PickedRegion {
  std::string png;    // exactly the selected pixels
  std::string entry;  // "copy", "review", …; empty means "select"
  Rect region;        // the selection on the screen, global
  Rect visible;       // the work area of the region's screen, global; empty without a screen
  double scale = 1;   // device pixels of `png` per window pixel
};

using RegionDone = std::function<void(Result<PickedRegion>)>;

class CaptureDesktop {
 public:
  virtual ~CaptureDesktop() = default;
  // Shows the overlay on every screen and returns at once; `done` runs
  // exactly once on the main thread with the region or an error code
  // ("cancelled", "capture_failed", "permission_denied").
  virtual void pick_region(RegionDone done) = 0;
  // Closes an overlay that is still up; its `done` answers "cancelled".
  // Nothing happens when none is up.
  virtual void cancel_pick() = 0;
  // Takes away the dimmed screens a capture for the editor leaves around
  // it; nothing where none are up or the desktop leaves none.
  virtual void remove_backdrops() {}
  // Puts `png` on the clipboard as an image; "export_failed" on failure.
  virtual Result<void> copy_png(std::string_view png) = 0;
  // Asks where to save a picture, starting in `folder` with `name`; the
  // chosen path, or nullopt when the user cancelled.
  virtual std::optional<std::filesystem::path> choose_save_path(const std::filesystem::path& folder,
                                                                std::string_view name) = 0;
  // Asks for a folder, starting at `start`; nullopt when the user cancelled.
  virtual std::optional<std::filesystem::path> choose_folder(const std::filesystem::path& start) = 0;
};

// The desktop of the development host: no screen, no clipboard, no dialogs.
// A test stages the picture the next overlay "selects"; without one the
// overlay fails with "capture_failed".
class StagedCaptureDesktop final : public CaptureDesktop {
 public:
  // The next pick_region answers `png` with `entry`, as if the user had just
  // selected it.
  void stage(std::string png, std::string entry);
  // The next pick_region answers `region`, where a screen and its place on
  // it may be given too.
  void stage(PickedRegion region) { staged_ = std::move(region); }
  void pick_region(RegionDone done) override;
  void cancel_pick() override {}
  Result<void> copy_png(std::string_view) override { return fail("export_failed", "no clipboard"); }
  std::optional<std::filesystem::path> choose_save_path(const std::filesystem::path&, std::string_view) override {
    return std::nullopt;
  }
  std::optional<std::filesystem::path> choose_folder(const std::filesystem::path&) override { return std::nullopt; }

 private:
  std::optional<PickedRegion> staged_;
};

}  // namespace quilo
