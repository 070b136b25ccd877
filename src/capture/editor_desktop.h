// SPDX-License-Identifier: MIT
// What the capture editor needs from the desktop: the window the page's
// editor runs in, laid over the captured region, and pinned pictures. The
// application lends the GTK one; the development host, which has no
// display, lends OffscreenEditorDesktop. Main thread only.
#pragma once

#include <string_view>

#include "capture/screen_geometry.h"

namespace quilo {

class EditorDesktop {
 public:
  virtual ~EditorDesktop() = default;
  // Turns the editing window into the editor lying exactly over `frame`
  // (global, already on its screen): borderless, see-through where the
  // desktop composites, kept above, shown and focused. Every value it
  // changes is remembered first; placing a placed editor only moves it.
  // False, with nothing changed, when there is no editing window or no
  // screen (an empty frame).
  virtual bool place_editor(const Rect& frame) = 0;
  // Gives the editing window back every remembered value; it is hidden again
  // when it was hidden before, unless `keep_shown`. Nothing when not placed.
  virtual void leave_editor(bool keep_shown) = 0;
  // Shows `png` in a window of its own over `frame`, above other windows,
  // until the user closes it; false when it cannot.
  virtual bool pin_image(std::string_view png, const Rect& frame) = 0;
};

// The development host's desktop: the editor lies nowhere, so placing it
// always works; nothing can be pinned without a screen.
class OffscreenEditorDesktop final : public EditorDesktop {
 public:
  bool place_editor(const Rect&) override { return true; }
  void leave_editor(bool) override {}
  bool pin_image(std::string_view, const Rect&) override { return false; }
};

}  // namespace quilo
