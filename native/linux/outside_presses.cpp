// SPDX-License-Identifier: MIT
#include "outside_presses.h"

#include <X11/Xlib.h>
#include <X11/extensions/XInput2.h>
#include <glib-unix.h>

#include "dispatch/native_guard.h"

namespace quilo::native {

// A connection of its own: GDK keeps XInput 2 events of its own display for
// itself, and a second connection keeps the two from stepping on each other.
struct OutsidePresses::Watch {
  Display* display = nullptr;
  int xi_opcode = 0;
  guint source = 0;
  std::function<void(int, int)> on_press;

  // Empties Xlib's whole queue, because the descriptor watch fires only when new bytes reach the
  // socket; events Xlib has already buffered would otherwise wait for the next press.
  void drain() {
    while (XPending(display) > 0) {
      XEvent event;
      XNextEvent(display, &event);
      XGenericEventCookie* cookie = &event.xcookie;
      if (cookie->type != GenericEvent || cookie->extension != xi_opcode || !XGetEventData(display, cookie)) continue;
      // Only raw button presses carry a button in `detail`; every other event gets 0 and is
      // skipped below.
      int button = cookie->evtype == XI_RawButtonPress ? static_cast<XIRawEvent*>(cookie->data)->detail : 0;
      XFreeEventData(display, cookie);
      // Buttons 1 and 3 are the primary and secondary; the middle button and the wheel's steps (4
      // and up) are ignored.
      if (button != 1 && button != 3) continue;
      Window root, child;
      int x = 0, y = 0, wx = 0, wy = 0;
      unsigned mask = 0;
      // Raw events carry no screen position, so the pointer's root coordinates are queried at the
      // moment of handling.
      if (XQueryPointer(display, DefaultRootWindow(display), &root, &child, &x, &y, &wx, &wy, &mask)) on_press(x, y);
    }
  }
};

OutsidePresses::OutsidePresses(std::function<void(int x, int y)> on_press) {
  Display* display = XOpenDisplay(nullptr);
  if (!display) return;
  // major 2, minor 0 asks for XInput 2.0; on failure the display is closed and watch_ stays null,
  // which the destructor checks.
  int event = 0, error = 0, opcode = 0, major = 2, minor = 0;
  if (!XQueryExtension(display, "XInputExtension", &opcode, &event, &error) ||
      XIQueryVersion(display, &major, &minor) != Success) {
    XCloseDisplay(display);
    return;
  }
  unsigned char bits[XIMaskLen(XI_LASTEVENT)] = {};
  XISetMask(bits, XI_RawButtonPress);
  XIEventMask mask{.deviceid = XIAllMasterDevices, .mask_len = sizeof bits, .mask = bits};
  XISelectEvents(display, DefaultRootWindow(display), &mask, 1);
  XFlush(display);

  watch_ = std::make_unique<Watch>(Watch{.display = display, .xi_opcode = opcode, .on_press = std::move(on_press)});
  watch_->source = g_unix_fd_add(ConnectionNumber(display), G_IO_IN, +[](int, GIOCondition, gpointer data) -> gboolean {
    guard_native_callback("outside_press", [&] { static_cast<Watch*>(data)->drain(); });
    return G_SOURCE_CONTINUE;
  }, watch_.get());
}

OutsidePresses::~OutsidePresses() {
  if (!watch_) return;
  // The descriptor watch goes first, so it never fires on a connection that has been closed.
  g_source_remove(watch_->source);
  XCloseDisplay(watch_->display);
}

}  // namespace quilo::native
