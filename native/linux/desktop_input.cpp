// SPDX-License-Identifier: MIT
// The desktop's input ports, made once for the whole run.
#include "atspi_selection.h"
#include "core/clock.h"
#include "gtk_clipboard.h"
#include "gtk_key_recorder.h"
#include "native/native.h"
#include "x11_hot_keys.h"

namespace quilo::native {

const DesktopInput& desktop_input() {
  static SystemClock clock;
  static X11HotKeys hot_keys;
  static AtspiSelection selection(clock);
  static GtkClipboard clipboard;
  static GtkKeyRecorder recorder;
  static const DesktopInput ports{hot_keys, selection, clipboard, recorder};
  return ports;
}

}  // namespace quilo::native
