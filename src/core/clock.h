// SPDX-License-Identifier: MIT
// Time for polling intervals, deadlines and time-outs. Code that waits takes a
// Clock so that tests drive it with ManualClock in virtual time, never sleeping.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <set>
#include <stop_token>

namespace quilo {

class Clock {
 public:
  using TimePoint = std::chrono::steady_clock::time_point;
  using Duration = std::chrono::steady_clock::duration;

  virtual ~Clock() = default;
  // The current time; never goes backwards.
  virtual TimePoint now() const = 0;
  // Blocks until now() >= deadline and answers true, or answers false as soon
  // as `stop` is requested (stop wins when both hold). A deadline already past
  // answers true at once.
  virtual bool wait_until(TimePoint deadline, std::stop_token stop) const = 0;
  // wait_until(now() + interval, stop).
  bool wait_for(Duration interval, std::stop_token stop) const { return wait_until(now() + interval, stop); }
};

// Real monotonic time. Safe from any thread.
class SystemClock final : public Clock {
 public:
  TimePoint now() const override;
  bool wait_until(TimePoint deadline, std::stop_token stop) const override;
};

// Virtual time that moves only when a test calls advance(). Safe from any
// thread: waits block on other threads while the test moves time.
class ManualClock final : public Clock {
 public:
  TimePoint now() const override;
  bool wait_until(TimePoint deadline, std::stop_token stop) const override;

  // Moves time forward and wakes every wait whose deadline has come; returns
  // once those waits have returned.
  void advance(Duration by);
  // Blocks until at least `count` waits are in progress, so a test can move
  // time only once the code under test has started waiting.
  void await_waiters(std::size_t count) const;

 private:
  mutable std::mutex mutex_;
  mutable std::condition_variable_any changed_;  // time moved, or a wait began or ended
  TimePoint now_{std::chrono::hours(1)};  // not zero, so "now - interval" stays meaningful
  mutable std::multiset<TimePoint> deadlines_;  // of the waits in progress
};

}  // namespace quilo
