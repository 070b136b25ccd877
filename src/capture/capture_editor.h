// SPDX-License-Identifier: MIT
// The capture editor's window: placed over the captured region, widened for
// the result pane, and left with everything it changed given back. Main
// thread only.
#pragma once

#include <optional>

#include "capture/editor_desktop.h"
#include "capture/screen_geometry.h"

namespace quilo {

class CaptureEditor {
 public:
  explicit CaptureEditor(EditorDesktop& desktop) : desktop_(desktop) {}

  // Places the editor at `frame` (editor_content_frame's, worked out once
  // for the capture), kept on the screen whose work area is `visible`
  // (placed again at once when it is already placed); false when the
  // desktop could not, or there is no screen, with nothing placed.
  bool place(const Rect& frame, const Rect& visible);
  // Leaves the editor; nothing when it is not placed.
  void leave();
  bool placed() const { return frame_.has_value(); }
  // Leaving keeps the window shown (text review goes on in it).
  void keep_shown() { keep_shown_ = true; }

  // Widens the placed editor for the result pane: by +336 to the right, by
  // −336 to the left, or 0 without room on either side or when not placed.
  // Widened already, the same offset again.
  double show_result_pane();
  // Gives the editor back its width; 0.
  double hide_result_pane();

 private:
  EditorDesktop& desktop_;
  std::optional<Rect> frame_;  // while placed, before any widening
  Rect visible_;
  double offset_ = 0;
  bool keep_shown_ = false;
};

}  // namespace quilo
