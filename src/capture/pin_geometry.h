// SPDX-License-Identifier: MIT
// Where a pinned picture lies and how large it is. Pure; y-down pixels,
// global coordinates.
#pragma once

#include "capture/screen_geometry.h"

namespace quilo {

// The largest share of the screen's work area a pinned picture starts at.
inline constexpr double pin_screen_share = 0.8;

// The window of a picture of `pixels` shown at `scale` device pixels per
// window pixel, with its top-left corner at `origin`: at most
// pin_screen_share of `visible` each way, never enlarged, its aspect kept,
// and moved inside `visible`.
Rect pin_frame(Size pixels, double scale, Point origin, const Rect& visible);

}  // namespace quilo
