// SPDX-License-Identifier: MIT
// Bringing one of our windows forward with the keyboard. Window managers
// that prevent focus stealing (mutter, xfwm4, metacity) give the focus only
// to a request that carries a recent time; without one the keys go on to
// the program the user saw last. Main thread only.
#pragma once

#include <gtk/gtk.h>

namespace quilo::native {

// Shows and raises `window` and asks for the keyboard with the X server's
// current time.
void present_with_focus(GtkWindow* window);

}  // namespace quilo::native
