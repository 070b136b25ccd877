// SPDX-License-Identifier: MIT
#include "x11_error_trap.h"

#include <gdk/gdkx.h>

namespace quilo::native {

X11ErrorTrap::X11ErrorTrap(GdkDisplay* display) : display_(display) { gdk_x11_display_error_trap_push(display_); }

X11ErrorTrap::~X11ErrorTrap() { gdk_x11_display_error_trap_pop_ignored(display_); }

bool X11ErrorTrap::failed() {
  // Popping waits for the server and returns the trapped X error code, 0 for none. Pushing again
  // at once keeps the trap open for the destructor's pop.
  bool failed = gdk_x11_display_error_trap_pop(display_) != 0;
  gdk_x11_display_error_trap_push(display_);
  return failed;
}

}  // namespace quilo::native
