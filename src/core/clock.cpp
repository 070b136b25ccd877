// SPDX-License-Identifier: MIT
#include "core/clock.h"

namespace quilo {

Clock::TimePoint SystemClock::now() const { return std::chrono::steady_clock::now(); }

bool SystemClock::wait_until(TimePoint deadline, std::stop_token stop) const {
  // Nothing ever notifies this variable: it is only a stop-aware timed wait.
  std::mutex mutex;
  std::condition_variable_any never_notified;
  std::unique_lock lock(mutex);
  never_notified.wait_until(lock, stop, deadline, [] { return false; });
  return !stop.stop_requested();
}

Clock::TimePoint ManualClock::now() const {
  std::lock_guard lock(mutex_);
  return now_;
}

bool ManualClock::wait_until(TimePoint deadline, std::stop_token stop) const {
  std::unique_lock lock(mutex_);
  ++waiters_;
  changed_.notify_all();
  bool reached = changed_.wait(lock, stop, [&] { return now_ >= deadline; });
  --waiters_;
  changed_.notify_all();
  return reached && !stop.stop_requested();
}

void ManualClock::advance(Duration by) {
  {
    std::lock_guard lock(mutex_);
    now_ += by;
  }
  changed_.notify_all();
}

void ManualClock::await_waiters(std::size_t count) const {
  std::unique_lock lock(mutex_);
  changed_.wait(lock, [&] { return waiters_ >= count; });
}

}  // namespace quilo
