// SPDX-License-Identifier: MIT
// The capture editor on the GTK desktop: the editing window (the floating
// panel, else the host window of "main") laid over the region, and pinned
// pictures. Main thread only.
#pragma once

#include <gtk/gtk.h>

#include <functional>
#include <optional>

#include "capture/editor_desktop.h"
#include "editor_backdrops.h"

namespace quilo::native {

// The window the editor takes, and whether it is kept above other windows
// (GTK cannot be asked that of a hidden window).
struct EditingWindow {
  GtkWindow* window = nullptr;
  bool above = false;
};

class GtkEditorDesktop final : public EditorDesktop {
 public:
  // `editing_window` names the window the editor takes; a null window when
  // there is none. The editor keeps `backdrops` (which must outlive it)
  // below its window.
  GtkEditorDesktop(std::function<EditingWindow()> editing_window, EditorBackdrops& backdrops)
      : editing_window_(std::move(editing_window)), backdrops_(backdrops) {}
  ~GtkEditorDesktop() override;

  bool place_editor(const Rect& frame) override;
  void leave_editor(bool keep_shown) override;
  bool pin_image(std::string_view png, const Rect& frame) override;
  bool placed() const { return saved_.has_value(); }

 private:
  // The window's values before the editor took it.
  struct Saved {
    GtkWindow* window = nullptr;  // weak: null once the window is destroyed
    GtkWidget* view = nullptr;    // weak: the first web view inside, if any
    bool visible = false;
    GdkRectangle frame{};
    bool decorated = true;
    bool above = false;
    bool app_paintable = false;
    GdkRGBA view_background{};
    gulong clear_handler = 0;  // draws the window see-through while placed
  };

  void forget_window();

  std::function<EditingWindow()> editing_window_;
  EditorBackdrops& backdrops_;
  std::optional<Saved> saved_;
};

}  // namespace quilo::native
