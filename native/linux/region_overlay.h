// SPDX-License-Identifier: MIT
// The region selection overlay on GTK and X11: one borderless window per
// monitor over a frozen shot of the screen, glue around OverlayMachine,
// which decides what the user's hovering, clicks, drags, keys and mode
// choices do. Main thread only.
#pragma once

#include <memory>

#include "capture/capture_desktop.h"

namespace quilo::native {

class EditorBackdrops;

class RegionOverlay {
 public:
  // Hides our own windows, takes the shot and shows the overlay on every
  // monitor; `done` runs exactly once, later, on the main thread: the
  // region's pixels and entry, or "cancelled" (Escape, a changed monitor
  // layout, cancel()) or "capture_failed" (no picture of the screen, or no
  // PNG within 8 s). A capture for the editor leaves its windows to
  // `backdrops`, which must outlive the overlay.
  RegionOverlay(RegionDone done, EditorBackdrops& backdrops);
  ~RegionOverlay();
  RegionOverlay(const RegionOverlay&) = delete;
  RegionOverlay& operator=(const RegionOverlay&) = delete;

  // Closes the overlay if it is still up, answering "cancelled".
  void cancel();
  // Whether `done` has run.
  bool finished() const;

  struct Glue;

 private:
  std::unique_ptr<Glue> glue_;
};

}  // namespace quilo::native
