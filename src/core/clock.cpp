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
  auto waiting = deadlines_.insert(deadline);
  changed_.notify_all();
  bool reached = changed_.wait(lock, stop, [&] { return now_ >= deadline; });
  deadlines_.erase(waiting);
  changed_.notify_all();
  return reached && !stop.stop_requested();
}

void ManualClock::advance(Duration by) {
  std::unique_lock lock(mutex_);
  now_ += by;
  changed_.notify_all();
  // Return only once every wait that has come due has returned, so that a
  // following await_waiters() sees the next wait and not the one just ended.
  changed_.wait(lock, [&] { return deadlines_.empty() || *deadlines_.begin() > now_; });
}

void ManualClock::await_waiters(std::size_t count) const {
  std::unique_lock lock(mutex_);
  changed_.wait(lock, [&] { return deadlines_.size() >= count; });
}

}  // namespace quilo
