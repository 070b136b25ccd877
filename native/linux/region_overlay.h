// SPDX-License-Identifier: MIT
// The region selection overlay: one borderless window per monitor over a
// frozen shot of the screen, where the user hovers a window, clicks it or
// drags a rectangle, picks a mode, and hands the region over as PNG. Main
// thread only.
#pragma once

#include <memory>

#include "capture/capture_desktop.h"

namespace quilo::native {

class RegionOverlay {
 public:
  // Takes the shot and shows the overlay on every monitor; `done` runs
  // exactly once, later, on the main thread: the region's pixels and entry,
  // or "cancelled" (Escape, a changed monitor layout, cancel()) or
  // "capture_failed" (no picture of the screen, or no PNG within 8 s).
  explicit RegionOverlay(RegionDone done);
  ~RegionOverlay();
  RegionOverlay(const RegionOverlay&) = delete;
  RegionOverlay& operator=(const RegionOverlay&) = delete;

  // Closes the overlay if it is still up, answering "cancelled".
  void cancel();
  // Whether `done` has run.
  bool finished() const;

  struct State;

 private:
  std::unique_ptr<State> state_;
};

}  // namespace quilo::native
