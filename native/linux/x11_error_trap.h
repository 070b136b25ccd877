// SPDX-License-Identifier: MIT
// X requests whose target can vanish meanwhile (another program's window,
// a window manager's frame, a shared memory segment the server cannot
// reach) fail with an X error, which GDK's default handler answers by
// ending the program. Held around such requests, a trap keeps their errors
// as a value instead. Main thread only; traps nest.
#pragma once

#include <gdk/gdk.h>

namespace quilo::native {

class X11ErrorTrap {
 public:
  // Starts catching the errors of requests on `display` (an X11 display).
  explicit X11ErrorTrap(GdkDisplay* display);
  ~X11ErrorTrap();  // waits for the requests' answers and drops their errors
  X11ErrorTrap(const X11ErrorTrap&) = delete;
  X11ErrorTrap& operator=(const X11ErrorTrap&) = delete;

  // Waits for the answers to every request made since the trap was set (or
  // since the last look) and says whether any of them failed; keeps trapping.
  bool failed();

 private:
  GdkDisplay* display_;
};

}  // namespace quilo::native
