// SPDX-License-Identifier: MIT
// The main thread as a queue: windows, native calls and plain commands live
// there, so work from other threads is handed over through this interface.
#pragma once

#include <functional>

namespace quilo {

class MainQueue {
 public:
  virtual ~MainQueue() = default;
  // Runs `task` on the main thread later; never runs it in place.
  virtual void post(std::function<void()> task) = 0;
  // Runs `task` on the main thread and returns when it has run; in place
  // when called on the main thread.
  virtual void run_and_wait(std::function<void()> task) = 0;
};

}  // namespace quilo
