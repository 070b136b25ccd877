// SPDX-License-Identifier: MIT
// Translations that wait on slow services leave the async pool free: a query
// is answered while many jobs wait on the gateway and providers stall.
#include <gtest/gtest.h>

#include <future>
#include <thread>

#include "core/uuid.h"
#include "support/slow_services.h"

namespace quilo {
namespace {

using namespace std::chrono_literals;

Answer call(Dispatcher& dispatcher, std::string_view name, const Json& args) {
  auto answer = std::make_shared<std::promise<Answer>>();
  auto answered = answer->get_future();
  dispatcher.invoke(name, {.body = args.dump()}, [answer](Answer a) { answer->set_value(std::move(a)); });
  // Generous: a free thread answers within milliseconds; a starved pool never does.
  EXPECT_EQ(answered.wait_for(60s), std::future_status::ready) << name << " got no answer";
  return answered.get();
}

TEST(BusyServices, QueryIsAnsweredWhileJobsStayQueuedAndProvidersStall) {
  ManualClock clock;  // never advanced: the jobs' polls stay due, the jobs queued
  // The fewest threads the program gives its async pool.
  auto rig = test::SlowServices::start(clock, 4);
  ASSERT_TRUE(rig) << rig.error().message;
  auto& services = **rig;

  constexpr int kJobs = 16, kStalled = 4;
  for (int i = 0; i < kStalled; ++i) services.provider.script({.body = "{}", .delay = 1h});
  for (int i = 0; i < kJobs + kStalled; ++i) {
    Json args = test::SlowServices::translate_args(new_uuid()->text(), i < kJobs);
    ASSERT_EQ(call(services.dispatcher(), "translate", args).status, Answer::Status::ok);
  }
  clock.await_waiters(kJobs);  // every job submitted and waiting for its first poll
  while (services.provider.received().size() < kStalled) std::this_thread::yield();

  Answer quota = call(services.dispatcher(), "get_quota", Json::object());
  ASSERT_EQ(quota.status, Answer::Status::ok) << quota.error;
  EXPECT_TRUE(std::get<Json>(quota.value).is_object());
  // Answered while every translation was still waiting on its service.
  EXPECT_EQ(services.pipeline().active().size(), static_cast<std::size_t>(kJobs + kStalled));
}

}  // namespace
}  // namespace quilo
