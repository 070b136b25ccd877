// SPDX-License-Identifier: MIT
#include "capture/editor_geometry.h"

#include <algorithm>
#include <cmath>

namespace quilo {

namespace {

// The toolbar wraps into more rows the narrower the editor is.
double toolbar_band(double width) {
  // The narrower the editor, the more the toolbar wraps, so the band grows taller. A 320-wide
  // frame gets 190, a 616-wide one 124, and one wider than 760 gets 96.
  if (width <= 520) return 190;
  if (width <= 760) return 124;
  return 96;
}

}  // namespace

EditorFrame editor_content_frame(const Rect& region, const Rect& visible) {
  // The width is the region plus 8 on each side, at least 320 and at most the work area's width.
  // For example, a 200-wide region gives 320 and a 600-wide region gives 616.
  double width = std::min(visible.width, std::max(region.width + 16, 320.0));
  double band = toolbar_band(width);
  double space_below = visible.bottom() - region.bottom();
  double space_above = region.y - visible.y;
  // The band goes above only when it does not fit below and there is more room above. A tie keeps
  // it below.
  bool above = space_below < band && space_below < space_above;
  double centre = region.x + region.width / 2;
  // The frame is centred on the region, then held inside the right edge and after that the left
  // edge, so the left edge wins when the frame is wider than the area.
  double x = std::max(std::min(centre - width / 2, visible.right() - width), visible.x);
  Rect frame{x, above ? region.y - band : region.y, width, region.height + band};
  // Worked example: region x 100, width 600 gives a frame at 92, 616 wide. Its right edge is 708,
  // so the inset is 708 − 700 − 8 = 0.
  return {.frame = frame, .toolbar_above = above, .right_inset = frame.right() - region.right() - 8};
}

Rect keep_within(Rect frame, const Rect& visible) {
  frame.width = std::min(frame.width, visible.width);
  frame.height = std::min(frame.height, visible.height);
  frame.x = std::max(std::min(frame.x, visible.right() - frame.width), visible.x);
  frame.y = std::max(std::min(frame.y, visible.bottom() - frame.height), visible.y);
  return frame;
}

double result_pane_offset(const Rect& window, const Rect& visible) {
  // The right side is tried first, so when the pane fits on both sides it opens to the right.
  if (visible.right() - window.right() >= result_pane_width) return result_pane_width;
  if (window.x - visible.x >= result_pane_width) return -result_pane_width;
  return 0;
}

Rect widened(const Rect& window, double offset) {
  Rect wide = window;
  wide.width += std::abs(offset);
  // With a negative offset the left edge moves left by the added width, so the right edge stays
  // where it was.
  if (offset < 0) wide.x += offset;
  return wide;
}

}  // namespace quilo
