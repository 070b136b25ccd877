// SPDX-License-Identifier: MIT
// The program and another program side by side under one virtual display,
// for the input tests and the input benchmark: selection_holder holding a
// selected text, the program (probed_program.h) running input_probe.js, a
// keyboard played through XTest and a key grab of our own, as another
// program would hold one.
#pragma once

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <signal.h>

#include <functional>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "core/json.h"
#include "probed_program.h"
#include "running_program.h"

namespace quilo::test {

// A connection of our own to the display: fakes key presses and holds grabs.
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

  // Clicks the first button at `x`, `y` on the screen.
  void click(int x, int y) {
    XTestFakeMotionEvent(display_, -1, x, y, CurrentTime);
    XTestFakeButtonEvent(display_, 1, True, CurrentTime);
    XTestFakeButtonEvent(display_, 1, False, CurrentTime);
    XSync(display_, False);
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

// selection_holder: another program whose edit field holds `text`, selected.
class SelectionHolder {
 public:
  explicit SelectionHolder(const std::string& text) : program_({QUILO_SELECTION_HOLDER, text}, {}) {}
  bool ready() { return program_.next_line() == "ready"; }
  // Gives it the keyboard focus again, its text selected; false when it did not answer.
  bool take_focus() {
    ::kill(program_.pid(), SIGUSR1);
    return program_.next_line() == "focused";
  }
  // The clipboard's text as another program reads it.
  std::string clipboard() {
    ::kill(program_.pid(), SIGUSR2);
    auto line = program_.next_line().value_or("");
    return line.starts_with("clipboard\t") ? line.substr(10) : "(no answer: " + line + ")";
  }
  const std::string& error_output() const { return program_.error_output(); }

 private:
  RunningProgram program_;
};

// An event report: {"event": name, "payload": ...}.
inline std::function<bool(const Json&)> event_named(std::string name) {
  return [name = std::move(name)](const Json& r) { return r.is_object() && r.value("event", "") == name; };
}

}  // namespace quilo::test
