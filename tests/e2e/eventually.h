// SPDX-License-Identifier: MIT
// Waiting for something no event announces: another client taking a
// selection or the keyboard, a window mapped inside a third's, a change AT-SPI
// tells no client that does not listen for it.
#pragma once

#include <chrono>
#include <functional>
#include <thread>

namespace quilo::test {

// Looks again every 20 ms until `done` holds; false once `patience` passed first.
inline bool eventually(const std::function<bool()>& done, std::chrono::seconds patience = std::chrono::seconds(30)) {
  auto deadline = std::chrono::steady_clock::now() + patience;
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return true;
}

}  // namespace quilo::test
