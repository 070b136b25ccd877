// SPDX-License-Identifier: MIT
#include "capture/capture_editor.h"

#include "capture/editor_geometry.h"

namespace quilo {

bool CaptureEditor::place(const Rect& content, const Rect& visible) {
  // Without a screen the frame is empty; if the desktop refuses, the earlier placement, width and
  // flags stay as they were.
  Rect frame = visible.empty() ? Rect{} : keep_within(content, visible);
  if (!desktop_.place_editor(frame)) return false;
  // keep_shown_ is reset only on a first placement, so placing again keeps an earlier
  // keep_shown().
  if (!frame_) keep_shown_ = false;
  frame_ = frame;
  visible_ = visible;
  offset_ = 0;
  return true;
}

void CaptureEditor::leave() {
  if (!frame_) return;
  desktop_.leave_editor(keep_shown_);
  frame_.reset();
  offset_ = 0;
  keep_shown_ = false;
}

double CaptureEditor::show_result_pane() {
  // When not placed, offset_ is 0; if the desktop refuses the wider frame, offset_ stays 0 and 0
  // is returned.
  if (!frame_ || offset_ != 0) return offset_;
  double offset = result_pane_offset(*frame_, visible_);
  if (offset != 0 && desktop_.place_editor(widened(*frame_, offset))) offset_ = offset;
  return offset_;
}

double CaptureEditor::hide_result_pane() {
  if (offset_ != 0) desktop_.place_editor(*frame_);
  offset_ = 0;
  return 0;
}

}  // namespace quilo
