// SPDX-License-Identifier: MIT
// A MainQueue without a GUI toolkit: the thread that calls run() becomes the
// main thread. Used by the development host and by tests.
#pragma once

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

#include "core/main_queue.h"

namespace quilo {

class TaskLoop final : public MainQueue {
 public:
  void post(std::function<void()> task) override;
  void run_and_wait(std::function<void()> task) override;
  // Serves tasks on the calling thread until quit(); tasks posted before
  // quit() still run.
  void run();
  void quit();

 private:
  bool on_main_thread();

  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<std::function<void()>> tasks_;
  bool quitting_ = false;
  std::thread::id main_thread_;  // set while run() serves
};

}  // namespace quilo
