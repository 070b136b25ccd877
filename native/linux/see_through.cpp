// SPDX-License-Identifier: MIT
#include "see_through.h"

namespace quilo::native {

bool see_through(GtkWidget* window) {
  GdkScreen* screen = gtk_widget_get_screen(window);
  return gdk_screen_is_composited(screen) && gtk_widget_get_visual(window) == gdk_screen_get_rgba_visual(screen);
}

void allow_see_through(GtkWidget* window) {
  GdkScreen* screen = gtk_widget_get_screen(window);
  GdkVisual* alpha = gdk_screen_get_rgba_visual(screen);
  if (gdk_screen_is_composited(screen) && alpha) gtk_widget_set_visual(window, alpha);
}

}  // namespace quilo::native
