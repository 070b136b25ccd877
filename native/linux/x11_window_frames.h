// SPDX-License-Identifier: MIT
// The frames of the windows on the screen, front to back, as the overlay
// proposes them under the pointer.
#pragma once

#include <gdk/gdk.h>

#include <vector>

#include "capture/screen_geometry.h"

namespace quilo::native {

// Top-level windows in stacking order from the window manager
// (_NET_CLIENT_LIST_STACKING, frames grown by _NET_FRAME_EXTENTS), or the
// root's children without one; windows that draw their own title bar
// without their invisible shadow margins (_GTK_FRAME_EXTENTS); only
// viewable windows of other processes, not panels, docks or the desktop
// (_NET_WM_WINDOW_TYPE), in root coordinates, front-most first. A window
// that went away meanwhile, or that a stale list still names, is left out.
std::vector<Rect> window_frames(GdkDisplay* display);

}  // namespace quilo::native
