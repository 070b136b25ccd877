// SPDX-License-Identifier: MIT
// The grip of a floating bar: six dots that move the bar when dragged, the
// bar's origin at the press plus the pointer's travel. Main thread.
#pragma once

#include <gtk/gtk.h>

#include <functional>

#include "capture/screen_geometry.h"

namespace quilo::native {

struct GripLook {
  const char* name;  // the accessible name
  bool light;        // white dots for a dark bar, else ink ones
};

// A new grip widget (floating, like any new widget). `origin` gives the
// bar's origin now; `move_to` gets where it goes, once a frame while the
// button is held. Both must outlive the widget.
GtkWidget* new_drag_grip(GripLook look, std::function<Point()> origin, std::function<void(Point)> move_to);

}  // namespace quilo::native
