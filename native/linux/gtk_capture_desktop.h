// SPDX-License-Identifier: MIT
// What region capture needs from the GTK desktop: the image clipboard and
// the file choosers (GtkFileChooserNative, which asks the desktop portal's
// chooser where one runs, else shows GTK's own). Main thread only.
#pragma once

#include "capture/capture_desktop.h"

namespace quilo::native {

class GtkCaptureDesktop final : public CaptureDesktop {
 public:
  // The selection overlay is not part of this desktop yet: answers
  // "capture_failed" at once.
  void pick_region(RegionDone done) override;
  void cancel_pick() override {}
  // Offers exactly these bytes as "image/png" on the CLIPBOARD selection.
  Result<void> copy_png(std::string_view png) override;
  std::optional<std::filesystem::path> choose_save_path(const std::filesystem::path& folder,
                                                        std::string_view name) override;
  std::optional<std::filesystem::path> choose_folder(const std::filesystem::path& start) override;
};

}  // namespace quilo::native
