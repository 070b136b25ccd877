// SPDX-License-Identifier: MIT
#include "window_focus.h"

#include <gdk/gdkx.h>

namespace quilo::native {

void present_with_focus(GtkWindow* window) {
  GdkWindow* own = gtk_widget_get_window(GTK_WIDGET(window));
  // Asking the server's time waits for a PropertyNotify on our window: without
  // that event in its mask the wait never ends.
  if (own) gdk_window_set_events(own, static_cast<GdkEventMask>(gdk_window_get_events(own) | GDK_PROPERTY_CHANGE_MASK));
  guint32 now = own ? gdk_x11_get_server_time(own) : GDK_CURRENT_TIME;
  gtk_window_set_focus_on_map(window, TRUE);
  gtk_window_present_with_time(window, now);
}

}  // namespace quilo::native
