// SPDX-License-Identifier: MIT
#include "capture/overlay/overlay_placement.h"

#include <algorithm>
#include <cmath>

namespace quilo {

namespace {
// The bar is at most this wide. A narrower view gives the bar the whole width: on a 300-wide view
// the bar is 300 wide at x 0.
constexpr double bar_widest = 408;
constexpr double bar_height = 48;
constexpr double bar_top = 6;
// Room left of the buttons for the grip, and right of them for balance.
constexpr double bar_buttons_left = 34;
constexpr double bar_padding = 40;
constexpr double badge_margin = 8;
constexpr double magnifier_height = 113;
constexpr double magnifier_margin = 4;
}  // namespace

Rect mode_bar_frame(Size view) {
  double width = std::min(view.width, bar_widest);
  return {std::round((view.width - width) / 2), bar_top, width, bar_height};
}

Rect mode_button_frame(double bar_width, int mode) {
  // The bar's width less the padding is split into four whole steps. For a 408 bar a step is
  // floor(368 / 4) = 92, so the 88-wide buttons start at 34, 126, 218 and 310, and the last ends
  // at 398.
  double step = std::floor((bar_width - bar_padding) / 4);
  return {bar_buttons_left + mode * step, 8, step - 4, 32};
}

Rect mode_bar_grip_frame() { return {8, 12, 18, 24}; }

Rect size_badge_frame(Rect selection, Size text, Size view) {
  double width = std::ceil(text.width) + 14;
  double height = std::ceil(text.height) + 6;
  // The badge follows the selection's left edge but is pulled left so that its right side stays 8
  // inside. The outer max runs last, so the left margin wins when the badge is wider than the view
  // allows.
  double x = std::max(badge_margin, std::min(selection.x, view.width - width - badge_margin));
  double y = selection.y - badge_margin - height;
  // If the badge would sit above the top margin, it moves 8 inside the selection's top instead.
  // The min on the next line then keeps it clear of the bottom margin.
  if (y < badge_margin) y = selection.y + badge_margin;
  y = std::min(y, view.height - badge_margin - height);
  return {x, y, width, height};
}

Rect magnifier_frame(Point pointer, bool rgb, Size view) {
  double width = rgb ? 124 : 96;
  // On a 1920 × 1080 view, rgb mode, with the pointer at (1900, 1070): x = min(1916, 1792) = 1792
  // and y = min(963, 1078) = 963. For x the left margin wins a conflict; for y the bottom bound
  // wins.
  double x = std::max(magnifier_margin, std::min(pointer.x + 16, view.width - width - magnifier_margin));
  double y = std::min(view.height - magnifier_height - magnifier_margin, std::max(pointer.y + 8, magnifier_margin));
  return {x, y, width, magnifier_height};
}

}  // namespace quilo
