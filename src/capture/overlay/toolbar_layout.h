// SPDX-License-Identifier: MIT
// The capture overlay's action toolbar as data: its buttons in order, how
// they flow into rows for a selection, where the toolbar and its hover hint
// go on the screen. No toolkit; view coordinates are the overlay's (y down).
#pragma once

#include <span>
#include <string_view>
#include <vector>

#include "capture/screen_geometry.h"

namespace quilo {

// An sRGB colour, components 0–1.
struct Tint {
  double red = 0;
  double green = 0;
  double blue = 0;
};

struct ToolbarAction {
  std::string_view id;     // what the button reports, e.g. "copy_image"
  std::string_view label;  // tooltip and accessible name, e.g. "复制图片"
  // A symbolic icon of the desktop's icon theme, drawn when the program's
  // own icon set has no entry for `id`.
  std::string_view theme_icon;
  bool separator_before = false;
  bool disabled = false;  // undo and redo: there is nothing to undo yet
  Tint tint;
};

// The 25 buttons in the order they are shown.
std::span<const ToolbarAction> toolbar_actions();

// What a button asks the overlay to do.
struct ToolbarChoice {
  enum class Kind { cancel, scroll_mode, capture } kind = Kind::capture;
  std::string_view entry;  // the capture's entry, for Kind::capture only
};
// "cancel" cancels, "scroll" switches to scroll capture over the same
// selection, "copy_image" captures for "copy", any other id captures with itself.
ToolbarChoice toolbar_choice(std::string_view id);

struct ToolbarItem {
  enum class Kind { grip, separator, button } kind = Kind::button;
  int action = -1;  // index into toolbar_actions() for a button, else -1
  Rect frame;       // in the toolbar's own coordinates
};

struct ToolbarLayout {
  double available_width = 0;  // the width the rows may fill
  double button_width = 0;     // 26 to 32
  int rows = 0;
  std::vector<ToolbarItem> items;  // grip, then separators and buttons in order
  Size size;                       // the whole toolbar
};

// The toolbar for `selection` on a screen of size `view`: every item flowed
// left to right into as many rows as the available width needs.
ToolbarLayout lay_out_toolbar(Rect selection, Size view);

// The toolbar's top-left: centred under the selection, above it when there
// is no room below, inside its bottom when there is none above either;
// always 8 inside the screen.
Point place_toolbar(Rect selection, Size toolbar, Size view);

// The hover hint for a button at `button` (screen coordinates) whose text
// measures `text`: centred on the button, 5 below the toolbar at `toolbar`,
// or 5 above it when there is no room below; 4 inside the screen.
Rect place_toolbar_hint(Rect button, Rect toolbar, Size text, Size view);

}  // namespace quilo
