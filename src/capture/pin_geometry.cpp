// SPDX-License-Identifier: MIT
#include "capture/pin_geometry.h"

#include <algorithm>

namespace quilo {

Rect pin_frame(Size pixels, double scale, Point origin, const Rect& visible) {
  double width = pixels.width / scale;
  double height = pixels.height / scale;
  // The capped 1 means the picture is never enlarged. A 2000 × 1000 picture at scale 1 on a
  // 1600-wide area gives shrink 1280 / 2000 = 0.64, so the window is 1280 × 640.
  double shrink = std::min({visible.width * pin_screen_share / width, visible.height * pin_screen_share / height, 1.0});
  width = std::max(width * shrink, 1.0);
  height = std::max(height * shrink, 1.0);
  double x = std::max(std::min(origin.x, visible.right() - width), visible.x);
  double y = std::max(std::min(origin.y, visible.bottom() - height), visible.y);
  return {x, y, width, height};
}

}  // namespace quilo
