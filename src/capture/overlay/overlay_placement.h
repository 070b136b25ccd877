// SPDX-License-Identifier: MIT
// Where the overlay puts its mode bar, size badge and magnifier on a screen
// of size `view` (top-left origin, y down).
#pragma once

#include "capture/screen_geometry.h"

namespace quilo {

// The mode bar: min(view width, 408) × 48, centred, 6 below the top.
Rect mode_bar_frame(Size view);
// The button in place `index` (0–3, mode_index()) inside a bar of
// `bar_width`, in the bar's coordinates.
Rect mode_button_frame(double bar_width, int index);
// The bar's grip, in the bar's coordinates.
Rect mode_bar_grip_frame();

// The size badge for a text of `text` size: left-aligned with the selection
// and 8 above it, inside the selection when that would come within 8 of the
// top, and always 8 clear of the screen's sides.
Rect size_badge_frame(Rect selection, Size text, Size view);

// The magnifier panel: 16 right of and 8 below the pointer, kept 4 inside
// the screen; wider in rgb mode, whose colour text is longer.
Rect magnifier_frame(Point pointer, bool rgb, Size view);

}  // namespace quilo
