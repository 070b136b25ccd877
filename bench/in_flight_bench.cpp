// SPDX-License-Identifier: MIT
// Threads the command side holds with 50 translations in flight (42 official
// jobs that stay "queued", 8 personal requests whose provider stalls: as
// many as the fake provider serves at once), and
// how fast get_quota is answered meanwhile. The fake gateway and provider run
// in this process too: their threads are counted before the command side
// starts and left out of its figure.
#include <fstream>
#include <future>
#include <optional>
#include <string>
#include <thread>

#include "account/account_commands.h"
#include "core/uuid.h"
#include "latency.h"
#include "main/dispatcher.h"
#include "personal/provider_request.h"
#include "support/fake_gateway.h"
#include "support/fake_provider.h"
#include "support/temp_dir.h"
#include "translate/pipeline.h"
#include "translate/translate_commands.h"

using namespace quilo;

namespace {

int threads_of_this_process() {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);) {
    if (line.starts_with("Threads:")) return std::stoi(line.substr(8));
  }
  return -1;
}

struct QuietEvents final : EventSink {
  Result<void> emit_to(std::string_view, std::string_view, const Json&) override { return {}; }
  Result<void> emit_all(std::string_view, const Json&) override { return {}; }
};

bool answered_ok(Dispatcher& dispatcher, std::string_view name, const Json& args) {
  auto answer = std::make_shared<std::promise<bool>>();
  auto answered = answer->get_future();
  dispatcher.invoke(name, {.body = args.dump()},
                    [answer](Answer a) { answer->set_value(a.status == Answer::Status::ok); });
  return answered.get();
}

}  // namespace

int main() {
  constexpr int kJobs = 42, kStalled = 8;
  test::FakeGateway gateway;
  test::FakeProvider provider("openai-chat-completions");
  if (!gateway.start() || !provider.start()) return 1;
  std::vector<std::string> ids;
  for (int i = 0; i < kJobs + kStalled; ++i) ids.push_back(new_uuid()->text());
  for (int i = 0; i < kJobs; ++i) {
    for (int poll = 0; poll < 200; ++poll) gateway.script("GET", "/translations/" + ids[i], {200, R"({"state":"queued"})"});
  }
  for (int i = 0; i < kStalled; ++i) provider.script({.body = "{}", .delay = std::chrono::hours(1)});
  test::TempDir dir;
  const int fakes_and_main = threads_of_this_process();

  std::vector<std::filesystem::path> authorities = {gateway.ca_file(), provider.ca_file()};
  auto http = CurlHttpClient::with_extra_ca(authorities);
  auto store = Store::open(dir.path());
  if (!http || !store) return 1;
  QuietEvents events;
  Gateway official(*http, gateway.base_url());
  Account account(**store, official, events, dir.path());
  LastError last_error;
  SystemClock clock;
  Profile profile{.id = "personal", .name = "stalled", .endpoint = provider.endpoint(),
                  .protocol = "openai-chat-completions", .model = "m"};
  std::optional<Pipeline> pipeline;
  // The program's own pool size.
  WorkerPool pool(std::max(4u, std::thread::hardware_concurrency()));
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
  if (!answered_ok(dispatcher, "get_quota", Json::object())) return 1;  // the guest session, made once
  const int idle = threads_of_this_process() - fakes_and_main;

  for (int i = 0; i < kJobs + kStalled; ++i) {
    Json channel = i < kJobs ? Json{{"kind", "official"}} : Json{{"kind", "personal"}, {"profileId", "personal"}};
    Json args{{"id", ids[i]}, {"text", "hello"}, {"source", "en"}, {"target", "ja"}, {"channel", channel}};
    if (!answered_ok(dispatcher, "translate", args)) return 1;
  }
  auto submitted = [&] {
    int n = 0;
    for (const auto& r : gateway.received()) n += r.method == "POST" && r.path == "/translations";
    return n;
  };
  while (submitted() < kJobs || provider.received().size() < static_cast<std::size_t>(kStalled)) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  const int in_flight = threads_of_this_process() - fakes_and_main;
  std::printf("command side threads: %d idle, %d with %d translations in flight (%zu still running)\n", idle, in_flight,
              kJobs + kStalled, pipeline->active().size());
  bench::measure("get_quota with the translations in flight", 200, 10,
                 [&] { return answered_ok(dispatcher, "get_quota", Json::object()); });
  pipeline.reset();  // cancels them all, while the pool still runs their last steps
}
