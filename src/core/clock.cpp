// SPDX-License-Identifier: MIT
#include "core/clock.h"

#include <atomic>
#include <map>
#include <optional>
#include <utility>
#include <vector>

namespace quilo {

// The alarms of one clock, by deadline. Each rings exactly once: at its
// deadline with true, or with false from the thread that stops its wait.
class AlarmQueue : public std::enable_shared_from_this<AlarmQueue> {
 public:
  struct Pending;
  using Key = std::pair<Clock::TimePoint, std::uint64_t>;

  // Rings the alarm once; stops the wait from taking it off the queue.
  struct OnStop {
    std::weak_ptr<AlarmQueue> queue;
    Key key;
    void operator()() const;
  };
  struct Pending {
    Clock::Alarm alarm;
    std::atomic<bool> rung = false;
    std::optional<std::stop_callback<OnStop>> on_stop;

    void ring(bool reached) {
      if (!rung.exchange(true)) alarm(reached);
    }
  };

  explicit AlarmQueue(std::function<void()> changed) : changed_(std::move(changed)) {}

  void add(Clock::TimePoint deadline, std::stop_token stop, Clock::Alarm alarm) {
    auto pending = std::make_shared<Pending>();
    pending->alarm = std::move(alarm);
    Key key;
    {
      std::lock_guard lock(mutex_);
      key = {deadline, ++added_};
      alarms_.emplace(key, pending);
    }
    changed();
    // Outside the lock: a stop already requested rings the alarm right here.
    pending->on_stop.emplace(stop, OnStop{weak_from_this(), key});
  }

  // Takes off the queue every alarm due at `now`, earliest first.
  std::vector<std::shared_ptr<Pending>> take_due(Clock::TimePoint now) {
    std::vector<std::shared_ptr<Pending>> due;
    {
      std::lock_guard lock(mutex_);
      while (!alarms_.empty() && alarms_.begin()->first.first <= now) {
        due.push_back(std::move(alarms_.begin()->second));
        alarms_.erase(alarms_.begin());
      }
    }
    if (!due.empty()) changed();
    return due;
  }

  // Blocks until an alarm is due in real time and answers the due ones;
  // empty once `closing` is requested.
  std::vector<std::shared_ptr<Pending>> await_due(std::stop_token closing) {
    for (;;) {
      {
        std::unique_lock lock(mutex_);
        if (closing.stop_requested()) return {};
        if (alarms_.empty()) {
          wake_.wait(lock, closing, [&] { return !alarms_.empty(); });
        } else {
          auto first = alarms_.begin()->first;
          wake_.wait_until(lock, closing, first.first, [&] { return alarms_.empty() || alarms_.begin()->first < first; });
        }
        if (closing.stop_requested()) return {};
      }
      auto due = take_due(std::chrono::steady_clock::now());
      if (!due.empty()) return due;
    }
  }

  std::size_t size() {
    std::lock_guard lock(mutex_);
    return alarms_.size();
  }

 private:
  void changed() {
    wake_.notify_all();
    if (changed_) changed_();
  }
  // Called by OnStop; the alarm may have been taken already, then it rings
  // (or has rung) from there.
  void stopped(Key key) {
    std::shared_ptr<Pending> pending;
    {
      std::lock_guard lock(mutex_);
      auto found = alarms_.find(key);
      if (found == alarms_.end()) return;
      pending = std::move(found->second);
      alarms_.erase(found);
    }
    changed();
    pending->ring(false);
  }

  std::function<void()> changed_;
  std::mutex mutex_;
  std::condition_variable_any wake_;
  std::map<Key, std::shared_ptr<Pending>> alarms_;
  std::uint64_t added_ = 0;
};

void AlarmQueue::OnStop::operator()() const {
  // Copied first: finishing the ring may destroy this callback.
  auto owner = queue.lock();
  if (owner) owner->stopped(key);
}

namespace {

void ring_all(const std::vector<std::shared_ptr<AlarmQueue::Pending>>& due) {
  for (const auto& pending : due) pending->ring(true);
}

}  // namespace

SystemClock::SystemClock() : alarms_(std::make_shared<AlarmQueue>(nullptr)) {}

SystemClock::~SystemClock() {
  if (ringer_.joinable()) {
    ringer_.request_stop();
    ringer_.join();
  }
}

Clock::TimePoint SystemClock::now() const { return std::chrono::steady_clock::now(); }

bool SystemClock::wait_until(TimePoint deadline, std::stop_token stop) const {
  // Nothing ever notifies this variable: it is only a stop-aware timed wait.
  std::mutex mutex;
  std::condition_variable_any never_notified;
  std::unique_lock lock(mutex);
  never_notified.wait_until(lock, stop, deadline, [] { return false; });
  return !stop.stop_requested();
}

void SystemClock::call_at(TimePoint deadline, std::stop_token stop, Alarm alarm) const {
  std::call_once(started_, [this] { ringer_ = std::jthread([this](std::stop_token closing) { ring_alarms(closing); }); });
  alarms_->add(deadline, std::move(stop), std::move(alarm));
}

void SystemClock::ring_alarms(std::stop_token closing) const {
  while (!closing.stop_requested()) ring_all(alarms_->await_due(closing));
}

ManualClock::ManualClock()
    : alarms_(std::make_shared<AlarmQueue>([this] {
        std::lock_guard lock(mutex_);
        changed_.notify_all();
      })) {}

ManualClock::~ManualClock() = default;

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

void ManualClock::call_at(TimePoint deadline, std::stop_token stop, Alarm alarm) const {
  alarms_->add(deadline, std::move(stop), std::move(alarm));
}

void ManualClock::advance(Duration by) {
  TimePoint reached;
  {
    std::unique_lock lock(mutex_);
    now_ += by;
    reached = now_;
    changed_.notify_all();
    // Return only once every wait that has come due has returned, so that a
    // following await_waiters() sees the next wait and not the one just ended.
    changed_.wait(lock, [&] { return deadlines_.empty() || *deadlines_.begin() > now_; });
  }
  // An alarm may set another that is due already: it rings in this advance too.
  for (auto due = alarms_->take_due(reached); !due.empty(); due = alarms_->take_due(reached)) ring_all(due);
}

void ManualClock::await_waiters(std::size_t count) const {
  std::unique_lock lock(mutex_);
  changed_.wait(lock, [&] { return deadlines_.size() + alarms_->size() >= count; });
}

}  // namespace quilo
