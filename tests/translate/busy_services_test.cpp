// SPDX-License-Identifier: MIT
// Translations that wait on slow services leave the async pool free: a query
// is answered while many jobs wait on the gateway and providers stall.
#include <gtest/gtest.h>

#include <future>

#include "account/account_commands.h"
#include "core/uuid.h"
#include "main/dispatcher.h"
#include "personal/provider_request.h"
#include "support/fake_gateway.h"
#include "support/fake_provider.h"
#include "support/temp_dir.h"
#include "translate/pipeline.h"
#include "translate/translate_commands.h"

namespace quilo {
namespace {

using namespace std::chrono_literals;

struct QuietEvents final : EventSink {
  Result<void> emit_to(std::string_view, std::string_view, const Json&) override { return {}; }
  Result<void> emit_all(std::string_view, const Json&) override { return {}; }
};

Answer call(Dispatcher& dispatcher, std::string_view name, const Json& args) {
  auto answer = std::make_shared<std::promise<Answer>>();
  auto answered = answer->get_future();
  dispatcher.invoke(name, {.body = args.dump()}, [answer](Answer a) { answer->set_value(std::move(a)); });
  // Generous: a free thread answers within milliseconds; a starved pool never does.
  EXPECT_EQ(answered.wait_for(60s), std::future_status::ready) << name << " got no answer";
  return answered.get();
}

TEST(BusyServices, QueryIsAnsweredWhileJobsStayQueuedAndProvidersStall) {
  test::FakeGateway gateway;
  test::FakeProvider provider("openai-chat-completions");
  ASSERT_TRUE(gateway.start());
  ASSERT_TRUE(provider.start());
  std::vector<std::filesystem::path> authorities = {gateway.ca_file(), provider.ca_file()};
  auto http = CurlHttpClient::with_extra_ca(authorities);
  ASSERT_TRUE(http);
  test::TempDir dir;
  auto store = Store::open(dir.path());
  ASSERT_TRUE(store);
  QuietEvents events;
  Gateway official(*http, gateway.base_url());
  Account account(**store, official, events, dir.path());
  LastError last_error;
  ManualClock clock;  // never advanced: the jobs' polls stay due, the jobs queued
  Profile profile{.id = "personal", .name = "slow", .endpoint = provider.endpoint(),
                  .protocol = "openai-chat-completions", .model = "m"};
  std::optional<Pipeline> pipeline;
  WorkerPool pool(4);  // the fewest threads the program gives its async pool
  pipeline.emplace(PipelineServices{
      .store = **store, .account = account, .events = events, .last_error = last_error, .clock = clock,
      .async_pool = pool,
      .others = {.personal = [&](const std::string&, const TranslationRequest& r, std::stop_token stop,
                                 ServiceDone done) {
                   start_request_translation(*http, profile, "test-key", r.source, r.target, r.text, kProviderTimeout,
                                             stop, std::move(done));
                 },
                 .apple = {}}});
  Dispatcher dispatcher(pool);
  bind_translate_commands(dispatcher, *pipeline);
  bind_account_commands(dispatcher, account);

  constexpr int kJobs = 16, kStalled = 4;
  std::vector<std::string> ids;
  for (int i = 0; i < kJobs + kStalled; ++i) ids.push_back(new_uuid()->text());
  for (int i = 0; i < kStalled; ++i) provider.script({.body = "{}", .delay = 1h});
  for (int i = 0; i < kJobs + kStalled; ++i) {
    Json channel = i < kJobs ? Json{{"kind", "official"}} : Json{{"kind", "personal"}, {"profileId", "personal"}};
    Json args{{"id", ids[i]}, {"text", "hello"}, {"source", "en"}, {"target", "ja"}, {"channel", channel}};
    ASSERT_EQ(call(dispatcher, "translate", args).status, Answer::Status::ok);
  }
  clock.await_waiters(kJobs);  // every job submitted and waiting for its first poll
  while (provider.received().size() < kStalled) std::this_thread::yield();

  Answer quota = call(dispatcher, "get_quota", Json::object());
  ASSERT_EQ(quota.status, Answer::Status::ok) << quota.error;
  EXPECT_TRUE(std::get<Json>(quota.value).is_object());
  // Answered while every translation was still waiting on its service.
  EXPECT_EQ(pipeline->active().size(), static_cast<std::size_t>(kJobs + kStalled));

  pipeline.reset();  // cancels them all, while the pool still runs their last steps
}

}  // namespace
}  // namespace quilo
