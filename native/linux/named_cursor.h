// SPDX-License-Identifier: MIT
// The desktop's cursor of a CSS name ("pointer", "grab", "crosshair", …)
// over one of our windows.
#pragma once

#include <gdk/gdk.h>

namespace quilo::native {

inline void set_named_cursor(GdkWindow* window, const char* name) {
  GdkCursor* cursor = gdk_cursor_new_from_name(gdk_window_get_display(window), name);
  gdk_window_set_cursor(window, cursor);
  if (cursor) g_object_unref(cursor);
}

}  // namespace quilo::native
