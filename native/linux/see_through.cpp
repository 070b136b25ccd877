// SPDX-License-Identifier: MIT
#include "see_through.h"

#include <X11/Xatom.h>
#include <gdk/gdkx.h>

namespace quilo::native {

bool see_through(GtkWidget* window) {
  GdkScreen* screen = gtk_widget_get_screen(window);
  // Both conditions are needed: an RGBA visual without a compositor still shows black where
  // nothing is drawn.
  return gdk_screen_is_composited(screen) && gtk_widget_get_visual(window) == gdk_screen_get_rgba_visual(screen);
}

void allow_see_through(GtkWidget* window) {
  GdkScreen* screen = gtk_widget_get_screen(window);
  GdkVisual* alpha = gdk_screen_get_rgba_visual(screen);
  // Without a compositor or an RGBA visual the window keeps its default visual, and see_through
  // then answers false.
  if (gdk_screen_is_composited(screen) && alpha) gtk_widget_set_visual(window, alpha);
}

void keep_composited(GtkWidget* window) {
  GdkWindow* own = gtk_widget_get_window(window);
  // The X window exists only once the widget is realized, so before that nothing is set.
  if (!own) return;
  long composited = 2;  // _NET_WM_BYPASS_COMPOSITOR: 2 asks not to be shown straight
  Display* display = GDK_WINDOW_XDISPLAY(own);
  // Replaces the property with one 32-bit CARDINAL; with False, XInternAtom creates the atom if
  // the server lacks it.
  XChangeProperty(display, GDK_WINDOW_XID(own), XInternAtom(display, "_NET_WM_BYPASS_COMPOSITOR", False), XA_CARDINAL,
                  32, PropModeReplace, reinterpret_cast<unsigned char*>(&composited), 1);
}

}  // namespace quilo::native
