// SPDX-License-Identifier: MIT
// Time for polling intervals, deadlines and time-outs. Code that waits takes a
// Clock so that tests drive it with ManualClock in virtual time, never sleeping.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
#include <set>
#include <stop_token>
#include <thread>

namespace quilo {

class AlarmQueue;

class Clock {
 public:
  using TimePoint = std::chrono::steady_clock::time_point;
  using Duration = std::chrono::steady_clock::duration;
  // Runs once: true when the deadline came, false when the wait was stopped.
  using Alarm = std::function<void(bool reached)>;

  virtual ~Clock() = default;
  // The current time; never goes backwards.
  virtual TimePoint now() const = 0;
  // Blocks until now() >= deadline and answers true, or answers false as soon
  // as `stop` is requested (stop wins when both hold). A deadline already past
  // answers true at once.
  virtual bool wait_until(TimePoint deadline, std::stop_token stop) const = 0;
  // wait_until(now() + interval, stop).
  bool wait_for(Duration interval, std::stop_token stop) const { return wait_until(now() + interval, stop); }
  // wait_until without holding the caller: returns at once and runs `alarm`
  // exactly once, with what wait_until would have answered. It runs on the
  // clock's own thread (or the one that requested `stop`), so it must be
  // short: longer work goes to a pool. Alarms still pending when the clock
  // is destroyed never run.
  virtual void call_at(TimePoint deadline, std::stop_token stop, Alarm alarm) const = 0;
};

// Real monotonic time. Safe from any thread.
class SystemClock final : public Clock {
 public:
  SystemClock();
  ~SystemClock() override;
  SystemClock(const SystemClock&) = delete;
  SystemClock& operator=(const SystemClock&) = delete;

  TimePoint now() const override;
  bool wait_until(TimePoint deadline, std::stop_token stop) const override;
  // Alarms ring on one thread of the clock, started with the first alarm.
  void call_at(TimePoint deadline, std::stop_token stop, Alarm alarm) const override;

 private:
  void ring_alarms(std::stop_token closing) const;

  std::shared_ptr<AlarmQueue> alarms_;
  mutable std::once_flag started_;
  mutable std::jthread ringer_;
};

// Virtual time that moves only when a test calls advance(). Safe from any
// thread: waits block on other threads while the test moves time.
class ManualClock final : public Clock {
 public:
  ManualClock();
  ~ManualClock() override;

  TimePoint now() const override;
  bool wait_until(TimePoint deadline, std::stop_token stop) const override;
  // Alarms that come due ring inside advance(), on the test's thread.
  void call_at(TimePoint deadline, std::stop_token stop, Alarm alarm) const override;

  // Moves time forward and wakes every wait whose deadline has come; returns
  // once those waits have returned and those alarms have rung.
  void advance(Duration by);
  // Blocks until at least `count` waits or alarms are pending, so a test can
  // move time only once the code under test has started waiting.
  void await_waiters(std::size_t count) const;

 private:
  std::shared_ptr<AlarmQueue> alarms_;
  mutable std::mutex mutex_;
  mutable std::condition_variable_any changed_;  // time moved, or a wait began or ended
  TimePoint now_{std::chrono::hours(1)};  // not zero, so "now - interval" stays meaningful
  mutable std::multiset<TimePoint> deadlines_;  // of the waits in progress
};

}  // namespace quilo
