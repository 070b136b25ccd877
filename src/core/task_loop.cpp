// SPDX-License-Identifier: MIT
#include "core/task_loop.h"

#include <future>

#include "core/main_thread.h"

namespace quilo {

void TaskLoop::post(std::function<void()> task) {
  {
    std::lock_guard lock(mutex_);
    tasks_.push_back(std::move(task));
  }
  wake_.notify_one();
}

// run() writes main_thread_ from its own thread, hence the lock; outside run() the id is empty and
// this is false on every thread.
bool TaskLoop::on_main_thread() {
  std::lock_guard lock(mutex_);
  return main_thread_ == std::this_thread::get_id();
}

void TaskLoop::run_and_wait(std::function<void()> task) {
  // On the main thread already: queueing would wait on ourselves.
  if (on_main_thread()) return task();
  std::promise<void> done;
  // Captures by reference are sound only because this thread blocks below until set_value has run.
  post([&] {
    task();
    done.set_value();
  });
  done.get_future().wait();
}

void TaskLoop::run() {
  claim_main_thread();
  std::unique_lock lock(mutex_);
  main_thread_ = std::this_thread::get_id();
  for (;;) {
    wake_.wait(lock, [&] { return quitting_ || !tasks_.empty(); });
    if (tasks_.empty()) break;
    auto task = std::move(tasks_.front());
    tasks_.pop_front();
    // Tasks run without the lock so that they can post() more work without deadlock.
    lock.unlock();
    task();
    lock.lock();
  }
  main_thread_ = {};
}

void TaskLoop::quit() {
  {
    std::lock_guard lock(mutex_);
    quitting_ = true;
  }
  wake_.notify_all();
}

}  // namespace quilo
