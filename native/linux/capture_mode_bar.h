// SPDX-License-Identifier: MIT
// The mode bar of one overlay window: a dark rounded bar at the top of the
// monitor with a grip that moves it and one button per capture mode, the
// chosen one white. Real widgets, so screen readers name them and the
// keyboard reaches them. Main thread.
#pragma once

#include <gtk/gtk.h>

#include <array>
#include <functional>
#include <memory>
#include <string_view>

#include "capture/screen_geometry.h"

namespace quilo::native {

// The modes' titles, in mode order: 0 region, 1 scroll, 2 recording, 3 text.
inline constexpr std::array<std::string_view, 4> capture_mode_titles{"区域截图", "滚动长图", "区域录屏", "取出文字"};

class CaptureModeBar {
 public:
  // `on_choose` receives the mode (0–3) of the button the user pressed.
  explicit CaptureModeBar(std::function<void(int mode)> on_choose);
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
  void set_mode(int mode);
  // Where the bar is now, in the layer's coordinates.
  Rect frame() const;

 private:
  struct Parts;
  std::unique_ptr<Parts> parts_;
};

}  // namespace quilo::native
