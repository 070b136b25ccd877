// SPDX-License-Identifier: MIT
// What the pipeline adds to a translation: the `translate` command through
// the dispatcher until its "completed" event, against a fake provider on
// loopback that answers at once, beside the bare provider exchange.
#include <condition_variable>
#include <filesystem>
#include <optional>

#include "core/task_loop.h"
#include "latency.h"
#include "dispatch/dispatcher.h"
#include "personal/provider_request.h"
#include "support/fake_gateway.h"
#include "support/fake_provider.h"
#include "support/temp_dir.h"
#include "translate/pipeline.h"
#include "translate/translate_commands.h"

using namespace quilo;

namespace {

// Wakes the benchmark when a request's last event has been emitted.
class Completion final : public EventSink {
 public:
  // Only "translation" events whose state is not "loading" end a request. ended_ records whether
  // that end was "completed", and done_ is set under the lock before notify_all so wait cannot
  // miss it. For example, a "loading" event followed by a "completed" one: the first is ignored,
  // and the second makes wait return true.
  Result<void> emit_to(std::string_view, std::string_view name, const Json& payload) override {
    if (name == "translation" && payload["state"] != "loading") {
      std::lock_guard lock(mutex_);
      ended_ = payload["state"] == "completed";
      done_ = true;
      changed_.notify_all();
    }
    return {};
  }
  // Broadcast events carry no request's end, so they are dropped.
  Result<void> emit_all(std::string_view, const Json&) override { return {}; }
  // Blocks until an end has been seen, then clears done_ so the next iteration's wait blocks
  // again. The benchmark issues one translate per iteration and waits before the next, so one flag
  // pair is enough. Answers whether the request completed.
  bool wait() {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&] { return done_; });
    done_ = false;
    return ended_;
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  bool done_ = false, ended_ = false;
};

}  // namespace

int main() {
  test::FakeProvider provider("openai-chat-completions");
  test::FakeGateway gateway;
  if (!provider.start() || !gateway.start()) return 1;
  std::vector<std::filesystem::path> authorities = {provider.ca_file(), gateway.ca_file()};
  auto http = CurlHttpClient::with_extra_ca(authorities);
  test::TempDir dir;
  auto store = Store::open(dir.path());
  if (!http || !store) return 1;
  Gateway official(*http, gateway.base_url());
  Completion events;
  Account account(**store, official, events, dir.path());
  LastError last_error;
  SystemClock clock;
  // Reset before the pool goes: the pipeline's last steps run on it.
  std::optional<Pipeline> pipeline;
  WorkerPool pool(4);
  Profile profile{.id = "personal", .name = "bench", .endpoint = provider.endpoint(),
                  .protocol = "openai-chat-completions", .model = "bench-model"};
  const std::string text = "The quick brown fox jumps over the lazy dog.";
  // The bare baseline: the same provider exchange with a fixed key, with no dispatcher, pipeline
  // or events involved.
  auto exchange = [&](std::stop_token stop) {
    return request_translation(*http, profile, "test-key", "en", "zh-Hans", text, kProviderTimeout, stop);
  };
  // The personal service ignores its profile id and request and starts exactly the baseline
  // exchange, so the gap between the two medians is what the pipeline adds around it.
  pipeline.emplace(PipelineServices{
      .store = **store, .account = account, .events = events, .last_error = last_error, .clock = clock,
      .async_pool = pool,
      .others = {.personal = [&](const std::string&, const TranslationRequest&, std::stop_token stop,
                                 ServiceDone done) {
                   start_request_translation(*http, profile, "test-key", "en", "zh-Hans", text, kProviderTimeout, stop,
                                             std::move(done));
                 },
                 .apple = {}}});
  // The dispatcher shares the pipeline's pool.
  Dispatcher dispatcher(pool);
  bind_translate_commands(dispatcher, *pipeline);
  // The channel's kind "personal" routes the command to the personal service above, and profileId
  // matches profile.id.
  std::string body = dump_json(Json{{"id", "bench"}, {"text", text}, {"source", "en"}, {"target", "zh-Hans"},
                                    {"channel", {{"kind", "personal"}, {"profileId", "personal"}}}});

  double bare = bench::measure("provider exchange alone", 1000, 20, [&] { return exchange({}).has_value(); });
  double whole = bench::measure("translate command until its completed event", 1000, 20, [&] {
    bool started = false;
    // An iteration succeeds only if the dispatcher answered ok and the completion event then
    // reported "completed".
    dispatcher.invoke("translate", {.body = body}, [&](Answer a) { started = a.status == Answer::Status::ok; });
    return started && events.wait();
  });
  // Difference of the two medians; for example, 950 us for the whole command against 700 us for
  // the bare exchange prints 250 us.
  std::printf("pipeline overhead (median): %.0f us\n", whole - bare);
  pipeline.reset();  // while the pool still runs its last steps
}
