// SPDX-License-Identifier: MIT
// The dimmed screens around the capture editor: the overlay's windows, one
// per monitor, kept once a region goes to the editor. They take no pointer,
// dim every screen but the region, and lie directly below the editor's
// window, above every other program's. Main thread only.
#pragma once

#include <gtk/gtk.h>

#include <memory>
#include <vector>

#include "capture/screen_geometry.h"

namespace quilo::native {

class EditorBackdrops {
 public:
  EditorBackdrops();
  ~EditorBackdrops();  // takes them away
  EditorBackdrops(const EditorBackdrops&) = delete;
  EditorBackdrops& operator=(const EditorBackdrops&) = delete;

  // Takes over `window`, an override-redirect window shown over the monitor
  // `screen` (global), and turns it into a backdrop that leaves `hole`
  // (global; empty for none) undimmed. Without a compositor it shows `shot`
  // (the whole screen's picture, kept while needed) dimmed, as the overlay
  // did. A changed monitor layout removes them all.
  void adopt(GtkWidget* window, Rect screen, Rect hole, cairo_surface_t* shot);
  // Keeps the backdrops directly below `editor`'s frame, now and whenever
  // the windows' stacking changes, until they are removed.
  void keep_below(GtkWindow* editor);
  // Takes every backdrop away; nothing when none is up.
  void remove();
  bool shown() const { return !backdrops_.empty(); }

  struct Backdrop;

 private:
  void restack();
  void watch_stacking();
  static GdkFilterReturn on_root_event(GdkXEvent* event, GdkEvent*, gpointer self);

  std::vector<std::unique_ptr<Backdrop>> backdrops_;
  GtkWindow* editor_ = nullptr;  // weak
  gulong monitors_handler_ = 0;
  bool watching_ = false;
  long root_events_ = 0;  // what the root window reported before we watched it
  guint restack_idle_ = 0;
};

}  // namespace quilo::native
