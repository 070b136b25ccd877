// SPDX-License-Identifier: MIT
// Our own windows taken off the screen for a shot of it, and shown again
// afterwards where they were. X11 cannot leave a program's windows out of a
// picture of the screen, and no single event says that they are gone from
// it: the window manager unmaps their frames in its own time, a compositor
// may fade them out over several frames, and without one the programs
// beneath repaint what they uncover when they get to it. Main thread only.
#pragma once

#include <gtk/gtk.h>

#include <functional>
#include <vector>

#include "glib_timeout.h"

namespace quilo::native {

class HiddenOwnWindows {
 public:
  HiddenOwnWindows() = default;
  ~HiddenOwnWindows();  // shows them again, as show_again()
  HiddenOwnWindows(const HiddenOwnWindows&) = delete;
  HiddenOwnWindows& operator=(const HiddenOwnWindows&) = delete;

  // Hides every shown top-level window of the program (not the status
  // icon, which lives in the desktop's tray) and calls `gone` once the
  // server has unmapped them, the window manager has let go of their frames
  // and the screen where they were has stopped changing; at the latest after
  // half a second, so a desktop that never settles cannot hold the capture up.
  // With nothing to hide, `gone` runs at once, before this returns.
  void hide(std::function<void()> gone);
  // Shows the hidden windows again where they were; `gone` no longer runs.
  void show_again();

 private:
  struct Hidden {
    GtkWidget* window;   // referenced while hidden
    int x, y;            // GTK places a window shown again anew (the panel back in the middle)
    GdkRectangle frame;  // on the screen, with the window manager's decorations
    unsigned long xid;
    bool unmapped;       // the server has told of it
    gulong unmap_handler;
  };

  bool poll();
  void look_again();

  std::vector<Hidden> hidden_;
  std::function<void()> gone_;
  GlibTimeout next_look_;
  gint64 deadline_ = 0;      // monotonic µs
  std::size_t last_look_ = 0;  // hash of what the screen showed where they were
  int quiet_looks_ = 0;
};

}  // namespace quilo::native
