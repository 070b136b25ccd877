// SPDX-License-Identifier: MIT
// Where the capture editor's window lies: over the captured region with a
// toolbar band above or below it, kept on the region's screen, and widened
// to one side for the result pane. Pure; y-down pixels, global coordinates.
#pragma once

#include "capture/screen_geometry.h"

namespace quilo {

struct EditorFrame {
  Rect frame;                  // the region plus the toolbar band, at least 320 wide
  bool toolbar_above = false;  // the band lies above the region
  double right_inset = 0;      // frame's right edge to the region's, less 8
};

// The editor's frame for `region` on the screen whose work area is `visible`.
EditorFrame editor_content_frame(const Rect& region, const Rect& visible);

// `frame` shrunk to fit `visible` and moved inside it.
Rect keep_within(Rect frame, const Rect& visible);

// How far the window widens for the result pane.
inline constexpr double result_pane_width = 336;

// +result_pane_width when the pane fits right of `window` inside `visible`,
// -result_pane_width when it fits only on the left, 0 when on neither side.
double result_pane_offset(const Rect& window, const Rect& visible);

// `window` widened by `offset` (result_pane_offset's answer) on its side.
Rect widened(const Rect& window, double offset);

}  // namespace quilo
