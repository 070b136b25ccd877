// SPDX-License-Identifier: MIT
#include "capture/overlay/colour_description.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace quilo {

std::string describe_colour(Colour c, bool rgb) {
  char text[24];
  // %02X gives upper-case hex. For example, {255, 8, 0} becomes "#FF0800", or "rgb(255,8,0)" in
  // rgb mode.
  std::snprintf(text, sizeof text, rgb ? "rgb(%d,%d,%d)" : "#%02X%02X%02X", c.red, c.green, c.blue);
  return text;
}

Pixel pixel_under(Point p, Size bitmap) {
  auto along = [](double v, double extent) {
    // The value is rounded down, then held within 0 to extent − 1. With width 1920, x −3.2 gives 0
    // and x 1919.7 gives 1919. A zero extent gives 0.
    return static_cast<int>(std::clamp(std::floor(v), 0.0, std::max(0.0, extent - 1)));
  };
  return {along(p.x, bitmap.width), along(p.y, bitmap.height)};
}

std::string describe_position(Point p) {
  char text[48];
  std::snprintf(text, sizeof text, "%.0f, %.0f", std::floor(p.x), std::floor(p.y));
  return text;
}

}  // namespace quilo
