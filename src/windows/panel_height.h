// SPDX-License-Identifier: MIT
// How the floating panel follows the height of its content. Screen
// coordinates as X11 has them: y grows downwards, so a frame's top edge is y.
#pragma once

#include <optional>

namespace quilo {

struct Frame {
  double x = 0, y = 0, width = 0, height = 0;
  bool operator==(const Frame&) const = default;
};

// The panel's new frame for a content height of `requested`, inside
// `visible` (the usable area of the panel's monitor), or nullopt when the
// change is under half a point or `requested` is not finite. The height is
// at least one point and capped by the visible height;
// the top edge stays put unless the panel would then reach below the
// visible area, and it never rises above it. x and width are kept.
std::optional<Frame> fit_panel_height(const Frame& panel, const Frame& visible, double requested);

}  // namespace quilo
