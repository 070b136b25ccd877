// SPDX-License-Identifier: MIT
// What region capture needs from the GTK desktop: the selection overlay and
// the dimmed screens it leaves around the editor, the image clipboard and the file choosers (GtkFileChooserNative, which asks the desktop portal's
// chooser where one runs, else shows GTK's own). Main thread only.
#pragma once

#include <memory>

#include "capture/capture_desktop.h"

namespace quilo::native {

class EditorBackdrops;
class RegionOverlay;

class GtkCaptureDesktop final : public CaptureDesktop {
 public:
  // A capture for the editor leaves its overlay's windows to `backdrops`,
  // which must outlive the desktop.
  explicit GtkCaptureDesktop(EditorBackdrops& backdrops);
  ~GtkCaptureDesktop() override;
  // Shows the overlay over a shot of every monitor; a second one while it
  // is up answers "busy".
  void pick_region(RegionDone done) override;
  void cancel_pick() override;
  void remove_backdrops() override;
  // Offers exactly these bytes as "image/png" on the CLIPBOARD selection.
  Result<void> copy_png(std::string_view png) override;
  std::optional<std::filesystem::path> choose_save_path(const std::filesystem::path& folder,
                                                        std::string_view name) override;
  std::optional<std::filesystem::path> choose_folder(const std::filesystem::path& start) override;

 private:
  EditorBackdrops& backdrops_;
  // The current or last overlay; a finished one waits here for the next.
  std::unique_ptr<RegionOverlay> overlay_;
};

}  // namespace quilo::native
