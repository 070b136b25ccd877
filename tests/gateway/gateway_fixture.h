// SPDX-License-Identifier: MIT
// A whole gateway in the test's process: its API over a real database (by
// default SQLite in a fresh folder), jobs translated by a fake chat-completions provider on
// loopback, e-mail codes written to a string, and clocks the test moves: the
// API's calendar and the job runner's virtual time.
#pragma once

#include <atomic>
#include <chrono>
#include <memory>
#include <sstream>
#include <string>

#include "core/clock.h"
#include "core/http_client.h"
#include "gateway/api.h"
#include "gateway/chat_completions_engine.h"
#include "gateway/job_runner.h"
#include "gateway/store.h"
#include "observed_database.h"
#include "support/fake_provider.h"
#include "support/temp_dir.h"

namespace quilo::test {

// The "code" of an error answer; empty for any other answer.
std::string code_of(const gateway::ApiAnswer& answer);

class GatewayFixture {
 public:
  // A moment well inside a Beijing day: 2026-03-10 10:00 in Beijing.
  static constexpr std::int64_t kStart = 1'773'108'000;
  static constexpr const char* kDevice = "6f1c2b9e-3d4a-4c5b-8e7f-0a1b2c3d4e5f";
  // The first wait before a job goes upstream again; three attempts in all.
  static constexpr std::chrono::milliseconds kBackoff{20};

  // `upstream`: where jobs go instead of the fake provider (a closed port, say).
  // `database`: where the state is kept; a SQLite file in the folder when null.
  explicit GatewayFixture(gateway::ApiLimits limits = {}, std::string upstream = "",
                          std::unique_ptr<gateway::SqlDatabase> database = nullptr);
  ~GatewayFixture();

  gateway::ApiAnswer call(const std::string& method, const std::string& path, const std::string& token = "",
                          const Json& body = nullptr, const std::string& idempotency_key = "",
                          const std::string& address = "127.0.0.1");
  // A fresh guest token for kDevice.
  std::string guest();
  // Signs `email` in with the code it was sent; the account's token.
  std::string sign_in(const std::string& email);
  // The last code sent to `email` (in any case); empty when none was.
  std::string code_sent_to(const std::string& email) const;
  // Reads the job again after each write to the database until it has
  // ended (giving up after ten seconds without one); its last body.
  Json finished_job(const std::string& token, const std::string& id);
  // Lets the job runner's next `count` back-offs pass in virtual time, each
  // once the runner has begun to wait it out.
  void pass_back_offs(int count);

  void advance(std::int64_t seconds) { now_ += seconds; }
  // Shuts the job runner down, as the gateway does when it stops; the API
  // must not be called afterwards.
  void stop_jobs() { jobs_.reset(); }
  FakeProvider& provider() { return provider_; }
  gateway::GatewayStore& store() { return *store_; }
  gateway::Metrics& metrics() { return metrics_; }
  gateway::GatewayApi& api() { return *api_; }
  const std::filesystem::path& folder() const { return folder_.path(); }

 private:
  TempDir folder_;
  FakeProvider provider_{"openai-chat-completions"};
  std::unique_ptr<CurlHttpClient> http_;
  std::unique_ptr<gateway::ChatCompletionsEngine> engine_;
  std::shared_ptr<Writes> writes_ = std::make_shared<Writes>();
  std::unique_ptr<gateway::GatewayStore> store_;
  gateway::Metrics metrics_;
  ManualClock clock_;  // the job runner's
  std::unique_ptr<gateway::JobRunner> jobs_;
  std::ostringstream mail_;
  std::unique_ptr<gateway::PrintingMailer> mailer_;
  std::atomic<std::int64_t> now_ = kStart;
  std::unique_ptr<gateway::GatewayApi> api_;
};

}  // namespace quilo::test
