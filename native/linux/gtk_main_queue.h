// SPDX-License-Identifier: MIT
// The GTK main loop as the command side's MainQueue: tasks from any thread
// run as idle callbacks of the default main context.
#pragma once

#include <thread>

#include "core/main_queue.h"

namespace quilo::native {

class GtkMainQueue final : public MainQueue {
 public:
  // The calling thread is the main thread: the one that runs the GTK loop.
  GtkMainQueue();

  void post(std::function<void()> task) override;
  void run_and_wait(std::function<void()> task) override;

  bool on_main_thread() const { return std::this_thread::get_id() == main_thread_; }

 private:
  std::thread::id main_thread_;
};

}  // namespace quilo::native
