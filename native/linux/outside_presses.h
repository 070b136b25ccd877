// SPDX-License-Identifier: MIT
// Button presses anywhere on the screen, in other programs too: the panel
// hides on a click elsewhere. X11 sends every client the raw input events it
// selects on the root window (XInput 2), without grabbing anything, so the
// press still reaches the program it was meant for. Main thread.
#pragma once

#include <functional>
#include <memory>

namespace quilo::native {

class OutsidePresses {
 public:
  // Calls `on_press(x, y)` with root coordinates for each primary- or
  // secondary-button press. Watches nothing when the display has no
  // XInput 2 (the panel then just stays until hidden otherwise).
  explicit OutsidePresses(std::function<void(int x, int y)> on_press);
  ~OutsidePresses();
  OutsidePresses(const OutsidePresses&) = delete;
  OutsidePresses& operator=(const OutsidePresses&) = delete;

 private:
  struct Watch;
  std::unique_ptr<Watch> watch_;
};

}  // namespace quilo::native
