// SPDX-License-Identifier: MIT
#include "capture/overlay/window_snapping.h"

namespace quilo {

namespace {
// Slivers (a one-pixel border window, a collapsed panel) make no sensible
// capture and would hide what lies behind them.
constexpr double smallest_window = 4;
}  // namespace

Rect proposed_selection(std::span<const Rect> windows, Rect screen, Point pointer) {
  if (!screen.contains(pointer)) return {};
  for (const Rect& window : windows) {
    if (!window.contains(pointer)) continue;
    Rect shown = intersection(window, screen);
    if (shown.width >= smallest_window && shown.height >= smallest_window) return shown;
  }
  return screen;
}

}  // namespace quilo
