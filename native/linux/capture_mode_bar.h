// SPDX-License-Identifier: MIT
// The mode bar of one overlay window: a dark rounded bar at the top of the
// monitor with a grip that moves it and one button per capture mode, the
// chosen one white. Real widgets, so screen readers name them and the
// keyboard reaches them. Main thread.
#pragma once

#include <gtk/gtk.h>

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "capture/overlay/capture_mode.h"
#include "capture/screen_geometry.h"

namespace quilo::native {

class CaptureModeBar {
 public:
  // `on_choose` receives the mode of the button the user pressed.
  explicit CaptureModeBar(std::function<void(CaptureMode mode)> on_choose);
  ~CaptureModeBar();
  CaptureModeBar(const CaptureModeBar&) = delete;
  CaptureModeBar& operator=(const CaptureModeBar&) = delete;

  // A transparent layer the size of the overlay window holding the bar; add
  // it as an overlay child of the window's GtkOverlay with pass-through on.
  // Owned by this object.
  GtkWidget* widget();
  // Puts the bar at its place at the top of a view of `view`.
  void place(Size view);
  // Shows `mode` as the chosen one, without reporting it.
  void set_mode(CaptureMode mode);
  // Where the bar is now, in the layer's coordinates.
  Rect frame() const;
  // Shows `text` for a few seconds on a line under the bar.
  void show_notice(std::string_view text);
  // The notice shown now; empty when none is.
  std::string notice() const;

 private:
  struct Parts;
  std::unique_ptr<Parts> parts_;
};

}  // namespace quilo::native
