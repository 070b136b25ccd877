// SPDX-License-Identifier: MIT
// Driving the selection overlay from its own process: serving GTK's events
// while waiting, and telling when the overlay holds the input.
#pragma once

#include <X11/Xlib.h>
#include <glib.h>

namespace quilo::test {

// Serves GTK's events until `done` holds; a timer wakes the loop to look
// again, since input faked on another connection arrives in its own time.
template <class Condition>
void serve_until(Condition done) {
  guint wake = g_timeout_add(20, +[](gpointer) -> gboolean { return G_SOURCE_CONTINUE; }, nullptr);
  while (!done()) g_main_context_iteration(nullptr, TRUE);
  g_source_remove(wake);
}

// Whether some other client holds the keyboard, as the overlay does once
// the server shows it: our own attempt to grab it on `display` is refused
// then. A grab we got is given back at once (the overlay tries again until
// it has its own).
inline bool input_held_by_another_client(Display* display) {
  int status = XGrabKeyboard(display, DefaultRootWindow(display), False, GrabModeAsync, GrabModeAsync, CurrentTime);
  if (status == GrabSuccess) XUngrabKeyboard(display, CurrentTime);
  XSync(display, False);
  return status == AlreadyGrabbed;
}

}  // namespace quilo::test
