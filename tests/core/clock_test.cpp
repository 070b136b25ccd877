// SPDX-License-Identifier: MIT
#include "core/clock.h"

#include <gtest/gtest.h>

#include <future>
#include <mutex>
#include <thread>
#include <vector>

namespace quilo {
namespace {

using namespace std::chrono_literals;

// wait_for(0s) polls the future without blocking, so this tells whether the waiting thread has
// returned yet.
bool finished(const std::future<bool>& wait) { return wait.wait_for(0s) == std::future_status::ready; }

TEST(ManualClock, MovesOnlyWhenAdvanced) {
  ManualClock clock;
  Clock::TimePoint start = clock.now();
  EXPECT_EQ(clock.now(), start);
  clock.advance(90s);
  EXPECT_EQ(clock.now() - start, 90s);
}

// Advancing 9s of the 10s leaves the wait blocked. The last second reaches the deadline, and the
// wait returns true.
TEST(ManualClock, WaitEndsWhenTimeReachesTheDeadline) {
  ManualClock clock;
  auto wait = std::async(std::launch::async, [&] { return clock.wait_for(10s, {}); });
  clock.await_waiters(1);
  clock.advance(9s);
  EXPECT_FALSE(finished(wait));
  clock.advance(1s);
  EXPECT_TRUE(wait.get());
}

// A deadline at or before now returns true at once, so no other thread or advance is needed.
TEST(ManualClock, PastDeadlineAnswersAtOnce) {
  ManualClock clock;
  EXPECT_TRUE(clock.wait_until(clock.now(), {}));
  EXPECT_TRUE(clock.wait_until(clock.now() - 1s, {}));
}

// A stop during the wait returns false, telling it apart from a reached deadline.
TEST(ManualClock, StopEndsTheWaitEarly) {
  ManualClock clock;
  std::stop_source stop;
  auto wait = std::async(std::launch::async, [&] { return clock.wait_for(10s, stop.get_token()); });
  clock.await_waiters(1);
  stop.request_stop();
  EXPECT_FALSE(wait.get());
}

// On both clocks, a stop already requested makes the wait return false, even with a past deadline
// or a long one.
TEST(Clocks, StopRequestedBeforehandWinsOverAPastDeadline) {
  ManualClock manual;
  SystemClock system;
  std::stop_source stop;
  stop.request_stop();
  for (const Clock* clock : {static_cast<const Clock*>(&manual), static_cast<const Clock*>(&system)}) {
    EXPECT_FALSE(clock->wait_until(clock->now() - 1s, stop.get_token()));
    EXPECT_FALSE(clock->wait_for(1h, stop.get_token()));
  }
}

TEST(SystemClock, PastDeadlineAnswersAtOnce) {
  SystemClock clock;
  EXPECT_TRUE(clock.wait_until(clock.now() - 1s, {}));
}

// No await is needed: a stop requested before the wait begins also returns false, so the outcome
// is the same whichever comes first.
TEST(SystemClock, StopFromAnotherThreadEndsALongWait) {
  SystemClock clock;
  std::stop_source stop;
  auto wait = std::async(std::launch::async, [&] { return clock.wait_for(1h, stop.get_token()); });
  stop.request_stop();
  EXPECT_FALSE(wait.get());
}

// What the alarms of a test rang with, in order.
struct Rings {
  // The mutex guards rung because SystemClock alarms run on a thread of their own.
  std::mutex mutex;
  std::vector<std::pair<int, bool>> rung;
  Clock::Alarm alarm(int name) {
    // Records the alarm's name with the flag it got: true when its deadline was reached, false
    // when it was stopped.
    return [this, name](bool reached) {
      std::lock_guard lock(mutex);
      rung.emplace_back(name, reached);
    };
  }
  std::vector<std::pair<int, bool>> seen() {
    std::lock_guard lock(mutex);
    return rung;
  }
};

// Alarm 4's token is already stopped, so it rings false inside call_at. Advancing 2s rings 1 at
// one second, then 2 and the setter at two seconds. The setter schedules 5 for the current time,
// so 5 also rings within the same advance.
TEST(ManualClock, AlarmsRingOnceInDeadlineOrderOrFalseWhenStopped) {
  ManualClock clock;
  Rings rings;
  std::stop_source stop, stopped_before;
  stopped_before.request_stop();
  clock.call_at(clock.now() + 2s, {}, rings.alarm(2));
  clock.call_at(clock.now() + 1s, {}, rings.alarm(1));
  clock.call_at(clock.now() + 3s, stop.get_token(), rings.alarm(3));
  clock.call_at(clock.now() + 1s, stopped_before.get_token(), rings.alarm(4));  // rings in place
  // An alarm that sets another already due: both ring within one advance.
  clock.call_at(clock.now() + 2s, {}, [&](bool) { clock.call_at(clock.now(), {}, rings.alarm(5)); });
  EXPECT_EQ(rings.seen(), (std::vector<std::pair<int, bool>>{{4, false}}));
  clock.await_waiters(4);  // counted as waits, so tests start time once code waits
  clock.advance(2s);
  EXPECT_EQ(rings.seen(), (std::vector<std::pair<int, bool>>{{4, false}, {1, true}, {2, true}, {5, true}}));
  stop.request_stop();
  // After the stop and an hour's advance, alarm 3 has rung false. The count of five shows that no
  // alarm rang twice.
  clock.advance(1h);
  EXPECT_EQ(rings.seen().back(), (std::pair<int, bool>{3, false}));
  EXPECT_EQ(rings.seen().size(), 5u);
}

// The 10ms alarm must run on a thread other than the test's. The hour-long alarm is then stopped
// and must ring false without its deadline being reached.
TEST(SystemClock, AlarmsRingOnTheClocksThreadWithoutHoldingTheCaller) {
  SystemClock clock;
  std::promise<std::thread::id> rang;
  std::stop_source stop;
  std::promise<bool> stopped;
  clock.call_at(clock.now() + 1h, stop.get_token(), [&](bool reached) { stopped.set_value(reached); });
  clock.call_at(clock.now() + 10ms, {}, [&](bool) { rang.set_value(std::this_thread::get_id()); });
  EXPECT_NE(rang.get_future().get(), std::this_thread::get_id());
  stop.request_stop();
  EXPECT_FALSE(stopped.get_future().get());
}

}  // namespace
}  // namespace quilo
