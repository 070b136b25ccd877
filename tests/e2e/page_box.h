// SPDX-License-Identifier: MIT
// Boxes that editor_probe.js reports of the page: {x, y, width, height}.
#pragma once

#include "capture/screen_geometry.h"
#include "core/json.h"

namespace quilo::test {

inline Rect rect_of(const Json& box) {
  return {box["x"].get<double>(), box["y"].get<double>(), box["width"].get<double>(), box["height"].get<double>()};
}

inline Point centre(Rect r) { return {r.x + r.width / 2, r.y + r.height / 2}; }

}  // namespace quilo::test
