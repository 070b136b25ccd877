// SPDX-License-Identifier: MIT
// Pinned pictures: a window per picture, above other windows, that the user
// drags, resizes by its edges (keeping the picture's proportions), makes
// see-through from its menu and closes from its menu, by a double-click or,
// once clicked, by Escape. Main thread only.
#pragma once

#include <gdk/gdk.h>

#include <string_view>

namespace quilo::native {

// Opens a pin showing `png` scaled to fill `frame`; it lives until the user
// closes it. False when `png` cannot be decoded.
bool show_pin(std::string_view png, const GdkRectangle& frame);

}  // namespace quilo::native
