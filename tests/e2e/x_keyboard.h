// SPDX-License-Identifier: MIT
// A keyboard and mouse played through XTest on the test's own connection to
// the display, key grabs held as another program would hold them, and
// whether another client holds the keyboard.
#pragma once

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <chrono>
#include <initializer_list>
#include <iterator>
#include <thread>

#include "eventually.h"

namespace quilo::test {

// A connection of our own to the display: fakes key presses, clicks and drags, and holds grabs.
class XKeyboard {
 public:
  XKeyboard() : display_(XOpenDisplay(nullptr)) {}
  ~XKeyboard() {
    if (display_) XCloseDisplay(display_);
  }
  XKeyboard(const XKeyboard&) = delete;
  XKeyboard& operator=(const XKeyboard&) = delete;
  bool connected() const { return display_ != nullptr; }
  Display* display() const { return display_; }

  // Presses the modifiers in order, then `key`, and lets all go again.
  void press(std::initializer_list<KeySym> modifiers, KeySym key) {
    for (KeySym modifier : modifiers) XTestFakeKeyEvent(display_, code(modifier), True, CurrentTime);
    XTestFakeKeyEvent(display_, code(key), True, CurrentTime);
    XTestFakeKeyEvent(display_, code(key), False, CurrentTime);
    for (auto m = std::rbegin(modifiers); m != std::rend(modifiers); ++m) {
      XTestFakeKeyEvent(display_, code(*m), False, CurrentTime);
    }
    XSync(display_, False);
  }

  // Clicks the first button at `x`, `y` on the screen, `count` times in a
  // row (three clicks select a paragraph).
  void click(int x, int y, int count = 1) {
    XTestFakeMotionEvent(display_, -1, x, y, CurrentTime);
    for (int i = 0; i < count; ++i) {
      // The server holds each click a moment, as a hand would: programs
      // count clicks that come close together, not all at one instant.
      XTestFakeButtonEvent(display_, 1, True, i == 0 ? CurrentTime : 40);
      XTestFakeButtonEvent(display_, 1, False, 20);
    }
    XSync(display_, False);
  }

  // Presses the first button at `from`, moves to `to` in steps and lets go:
  // a selection drawn with the mouse.
  void drag(int from_x, int from_y, int to_x, int to_y) {
    constexpr int steps = 8;
    XTestFakeMotionEvent(display_, -1, from_x, from_y, CurrentTime);
    XTestFakeButtonEvent(display_, 1, True, 20);
    for (int step = 1; step <= steps; ++step) {
      XTestFakeMotionEvent(display_, -1, from_x + (to_x - from_x) * step / steps,
                           from_y + (to_y - from_y) * step / steps, 20);
    }
    XTestFakeButtonEvent(display_, 1, False, 40);
    XSync(display_, False);
  }

  // The top-level window shown at `x`, `y` on the screen, or None.
  Window top_level_at(int x, int y) {
    Window root = DefaultRootWindow(display_), child = None;
    int child_x = 0, child_y = 0;
    XTranslateCoordinates(display_, root, root, x, y, &child_x, &child_y, &child);
    return child;
  }

  // Gives `window` the keyboard focus, as a click on it would.
  void focus(Window window) {
    XSetInputFocus(display_, window, RevertToParent, CurrentTime);
    XSync(display_, False);
  }

  // Takes `key` with `modifiers` (a core mask) for ourselves, as another program would.
  void grab(unsigned modifiers, KeySym key) {
    XGrabKey(display_, code(key), modifiers, DefaultRootWindow(display_), False, GrabModeAsync, GrabModeAsync);
    XSync(display_, False);
  }

 private:
  KeyCode code(KeySym keysym) { return XKeysymToKeycode(display_, keysym); }
  Display* display_;
};

// Whether some other client holds the keyboard, as the selection overlay does
// once the server shows it: our own attempt to grab it on `display` is refused
// then. A grab we got is given back at once (the overlay tries again until
// it has its own).
inline bool input_held_by_another_client(Display* display) {
  int status = XGrabKeyboard(display, DefaultRootWindow(display), False, GrabModeAsync, GrabModeAsync, CurrentTime);
  if (status == GrabSuccess) XUngrabKeyboard(display, CurrentTime);
  XSync(display, False);
  return status == AlreadyGrabbed;
}

// Waits until another client holds the keyboard; false when `patience`
// passed first. No event tells a client of another's grab.
inline bool wait_until_input_held_by_another_client(Display* display, std::chrono::seconds patience) {
  return eventually([&] { return input_held_by_another_client(display); }, patience);
}

}  // namespace quilo::test
