// SPDX-License-Identifier: MIT
// Global hot keys as passive grabs on the X root window: one grab per
// NumLock/CapsLock state, so a shortcut works whichever lock is on. A
// combination another client already grabbed is refused by the server.
// Main thread only.
#pragma once

#include <X11/Xlib.h>
#include <gdk/gdk.h>

#include <vector>

#include "selection/desktop_input.h"

namespace quilo::native {

// The X side of a combination: the key code of the server's keymap and the
// core modifier mask. nullopt when the keymap has no such key.
struct X11Combo {
  KeyCode key_code = 0;
  unsigned modifiers = 0;
  bool operator==(const X11Combo&) const = default;
};
std::optional<X11Combo> x11_combo(Display* display, KeyCombo combo);

class X11HotKeys final : public HotKeys {
 public:
  // Watches the root window of the default display for grabbed presses.
  X11HotKeys();
  ~X11HotKeys() override;
  X11HotKeys(const X11HotKeys&) = delete;
  X11HotKeys& operator=(const X11HotKeys&) = delete;

  Result<void> grab(KeyCombo combo, int id) override;
  void release(KeyCombo combo) override;
  void listen(std::function<void(int id)> on_press) override { on_press_ = std::move(on_press); }

 private:
  struct Grab {
    KeyCombo combo;
    X11Combo keys;
    int id;
  };
  static GdkFilterReturn on_root_event(GdkXEvent* xevent, GdkEvent*, gpointer self);
  // Grabs or ungrabs every lock-state variant; the X error of the requests,
  // 0 for none.
  int change_grabs(X11Combo keys, bool grab);

  Display* display_;
  unsigned num_lock_;  // the modifier bit NumLock sits on
  std::vector<Grab> grabs_;
  std::function<void(int)> on_press_;
};

}  // namespace quilo::native
