// SPDX-License-Identifier: MIT
#include "windows/panel_height.h"

#include <algorithm>
#include <cmath>

namespace quilo {

std::optional<Frame> fit_panel_height(const Frame& panel, const Frame& visible, double requested) {
  // The page's number reaches window sizes in whole pixels: what is not a
  // finite height is ignored and the rest held to at least one point, so no
  // conversion ever meets a value it cannot represent.
  if (!std::isfinite(requested)) return std::nullopt;
  double height = std::max(std::min(requested, visible.height), 1.0);
  // The page reports fractional heights while it lays out; half a point is
  // below what a window can show, and resizing on it would only flicker.
  if (std::abs(height - panel.height) < 0.5) return std::nullopt;
  double lowest_top = visible.y + visible.height - height;
  double top = std::max(std::min(panel.y, lowest_top), visible.y);
  return Frame{.x = panel.x, .y = top, .width = panel.width, .height = height};
}

}  // namespace quilo
