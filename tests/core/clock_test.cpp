// SPDX-License-Identifier: MIT
#include "core/clock.h"

#include <gtest/gtest.h>

#include <future>

namespace quilo {
namespace {

using namespace std::chrono_literals;

bool finished(const std::future<bool>& wait) { return wait.wait_for(0s) == std::future_status::ready; }

TEST(ManualClock, MovesOnlyWhenAdvanced) {
  ManualClock clock;
  Clock::TimePoint start = clock.now();
  EXPECT_EQ(clock.now(), start);
  clock.advance(90s);
  EXPECT_EQ(clock.now() - start, 90s);
}

TEST(ManualClock, WaitEndsWhenTimeReachesTheDeadline) {
  ManualClock clock;
  auto wait = std::async(std::launch::async, [&] { return clock.wait_for(10s, {}); });
  clock.await_waiters(1);
  clock.advance(9s);
  EXPECT_FALSE(finished(wait));
  clock.advance(1s);
  EXPECT_TRUE(wait.get());
}

TEST(ManualClock, PastDeadlineAnswersAtOnce) {
  ManualClock clock;
  EXPECT_TRUE(clock.wait_until(clock.now(), {}));
  EXPECT_TRUE(clock.wait_until(clock.now() - 1s, {}));
}

TEST(ManualClock, StopEndsTheWaitEarly) {
  ManualClock clock;
  std::stop_source stop;
  auto wait = std::async(std::launch::async, [&] { return clock.wait_for(10s, stop.get_token()); });
  clock.await_waiters(1);
  stop.request_stop();
  EXPECT_FALSE(wait.get());
}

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

TEST(SystemClock, StopFromAnotherThreadEndsALongWait) {
  SystemClock clock;
  std::stop_source stop;
  auto wait = std::async(std::launch::async, [&] { return clock.wait_for(1h, stop.get_token()); });
  stop.request_stop();
  EXPECT_FALSE(wait.get());
}

}  // namespace
}  // namespace quilo
