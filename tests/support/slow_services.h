// SPDX-License-Identifier: MIT
// The translation pipeline and the account commands behind one dispatcher,
// against a fake gateway and a fake provider on loopback, for the tests and
// benchmarks of translations that wait on slow services. Personal requests
// go straight to the provider with the key it accepts. Header only: its
// users link the translation, account and personal modules themselves.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "account/account_commands.h"
#include "dispatch/dispatcher.h"
#include "personal/provider_request.h"
#include "support/fake_gateway.h"
#include "support/fake_provider.h"
#include "support/temp_dir.h"
#include "translate/pipeline.h"
#include "translate/translate_commands.h"

namespace quilo::test {

class SlowServices {
 public:
  // Its parts, with `pool_threads` threads for async commands and
  // translations; "test_server_failed" or the store's error otherwise.
  // `clock` must outlive it.
  static Result<std::unique_ptr<SlowServices>> start(const Clock& clock, unsigned pool_threads) {
    auto rig = std::unique_ptr<SlowServices>(new SlowServices(pool_threads));
    TRY(rig->gateway.start());
    TRY(rig->provider.start());
    std::vector<std::filesystem::path> authorities = {rig->gateway.ca_file(), rig->provider.ca_file()};
    rig->http_.emplace(TRY(CurlHttpClient::with_extra_ca(authorities)));
    rig->store_ = TRY(Store::open(rig->dir_.path()));
    rig->official_.emplace(*rig->http_, rig->gateway.base_url());
    rig->account_.emplace(*rig->store_, *rig->official_, rig->events_, rig->dir_.path());
    rig->profile_ = {.id = "personal", .name = "slow", .endpoint = rig->provider.endpoint(),
                     .protocol = "openai-chat-completions", .model = "m"};
    SlowServices& r = *rig;
    rig->pipeline_.emplace(PipelineServices{
        .store = *r.store_, .account = *r.account_, .events = r.events_, .last_error = r.last_error_, .clock = clock,
        .async_pool = r.pool_,
        .others = {.personal = [&r](const std::string&, const TranslationRequest& request, std::stop_token stop,
                                    ServiceDone done) {
                     start_request_translation(*r.http_, r.profile_, "test-key", request.source, request.target,
                                               request.text, kProviderTimeout, stop, std::move(done));
                   },
                   .apple = {}}});
    bind_translate_commands(rig->dispatcher_, *rig->pipeline_);
    bind_account_commands(rig->dispatcher_, *rig->account_);
    return rig;
  }
  // Cancels every running translation while the pool still runs their last steps.
  ~SlowServices() { pipeline_.reset(); }

  // The arguments of `translate` for request `id`, on the official channel
  // or the personal profile.
  static Json translate_args(const std::string& id, bool official) {
    Json channel = official ? Json{{"kind", "official"}} : Json{{"kind", "personal"}, {"profileId", "personal"}};
    return {{"id", id}, {"text", "hello"}, {"source", "en"}, {"target", "ja"}, {"channel", channel}};
  }

  Dispatcher& dispatcher() { return dispatcher_; }
  Pipeline& pipeline() { return *pipeline_; }

  FakeGateway gateway;
  FakeProvider provider{"openai-chat-completions"};

 private:
  struct QuietEvents final : EventSink {
    Result<void> emit_to(std::string_view, std::string_view, const Json&) override { return {}; }
    Result<void> emit_all(std::string_view, const Json&) override { return {}; }
  };

  explicit SlowServices(unsigned pool_threads) : pool_(pool_threads), dispatcher_(pool_) {}

  TempDir dir_;
  std::optional<CurlHttpClient> http_;
  std::unique_ptr<Store> store_;
  QuietEvents events_;
  std::optional<Gateway> official_;
  std::optional<Account> account_;
  LastError last_error_;
  Profile profile_;
  std::optional<Pipeline> pipeline_;
  WorkerPool pool_;
  Dispatcher dispatcher_;
};

}  // namespace quilo::test
