// SPDX-License-Identifier: MIT
// Translation jobs and daily quotas through the gateway's API, translated by a
// fake chat-completions provider on loopback, on each database engine.
#include <gtest/gtest.h>

#include <chrono>

#include "claimed_key.h"
#include "each_engine.h"
#include "gateway/beijing_day.h"
#include "gateway_fixture.h"

namespace quilo::test {
namespace {

// Idempotency keys must be UUIDs, as the "a key that is no UUID" case shows, so the job ids are
// fixed UUID strings.
const std::string kJob = "0b7e4d3c-2a19-4f08-9e7d-6c5b4a392817";
const std::string kOtherJob = "1c8f5e4d-3b2a-4019-8f8e-7d6c5b4a3928";

// Body of a submission from English to Simplified Chinese; the other fields are changed inline
// where a case needs them.
Json text(const std::string& words) { return {{"text", words}, {"source", "en"}, {"target", "zh-Hans"}}; }

class GatewayTranslation : public OnEachEngine {
 protected:
  // A gateway on a fresh database of the engine under test, in place of the
  // one started before.
  GatewayFixture& start_gateway(gateway::ApiLimits limits = {}, std::string upstream = "") {
    // The previous fixture is destroyed before the next is built, so at most one gateway and its
    // workers live at a time.
    gateway_.reset();
    // Each call gets a new database, so cases run in a loop see none of each other's jobs, counts
    // or quota.
    gateway_ = std::make_unique<GatewayFixture>(limits, std::move(upstream), connect(fresh_address()));
    return *gateway_;
  }

 private:
  std::unique_ptr<GatewayFixture> gateway_;
};

TEST_P(GatewayTranslation, AJobIsTranslatedUpstreamAndPolled) {
  GatewayFixture& gateway = start_gateway();
  std::string token = gateway.guest();
  // The last argument is sent as the Idempotency-Key and becomes the job's id.
  auto submitted = gateway.call("POST", "/translations", token, text("Hello"), kJob);
  ASSERT_EQ(submitted.status, 202) << dump_json(*submitted.body);
  EXPECT_EQ(submitted.body->value("state", ""), "queued");

  Json job = gateway.finished_job(token, kJob);
  EXPECT_EQ(job, (Json{{"id", kJob}, {"state", "completed"}, {"translation", FakeProvider::translation_of("Hello")}}));
  auto received = gateway.provider().received();
  ASSERT_EQ(received.size(), 1u);
  // The client's session token stays with the gateway; upstream sees only the key the gateway is
  // configured with.
  EXPECT_EQ(received[0].headers["authorization"], "Bearer test-key") << "the gateway's own key goes upstream";
  EXPECT_NE(received[0].body.find("zh-Hans"), std::string::npos);

  // The same key again is the same job: no second upstream call, nothing counted.
  auto again = gateway.call("POST", "/translations", gateway.guest(), text("Hello"), kJob);
  EXPECT_EQ(again.status, 200);
  EXPECT_EQ(again.body->value("state", ""), "completed");
  EXPECT_EQ(gateway.provider().received().size(), 1u);
  // Exactly one job was counted: the repeat with the same key took nothing from the quota.
  EXPECT_EQ(gateway.call("GET", "/quota", token).body->value("remaining", 0), 19);
  // The same key for another request is refused, even after the text is gone.
  for (const Json& other : {text("Goodbye"), Json{{"text", "Hello"}, {"source", "en"}, {"target", "ja"}}}) {
    auto reused = gateway.call("POST", "/translations", token, other, kJob);
    EXPECT_EQ(reused.status, 422) << dump_json(other);
    EXPECT_EQ(code_of(reused), "invalid_input");
  }
  // The refused reuses left the stored job and its translation untouched.
  EXPECT_EQ(gateway.call("GET", "/translations/" + kJob, token).body->value("translation", ""),
            FakeProvider::translation_of("Hello"));
  EXPECT_EQ(gateway.call("GET", "/quota", token).body->value("remaining", 0), 19);

  std::string metrics = gateway.metrics().prometheus_text();
  // Each pattern ends in "\n" so that, for example, "count 1" cannot match a line reading "count
  // 10".
  EXPECT_NE(metrics.find("quilo_gateway_job_seconds_count 1\n"), std::string::npos) << metrics;
  EXPECT_NE(metrics.find("quilo_gateway_queue_depth 0\n"), std::string::npos) << metrics;
  EXPECT_NE(metrics.find("quilo_gateway_upstream_errors_total 0\n"), std::string::npos) << metrics;
}

TEST_P(GatewayTranslation, PassingUpstreamFailuresAreTriedAgainThenReportedWithACodeTheClientKnows) {
  struct Case {
    int status;
    int failures;  // answers with `status` before the provider's usual one
    Json job;      // without "id"
    std::size_t upstream_calls;
  };
  const Json translated{{"state", "completed"}, {"translation", FakeProvider::translation_of("Hello")}};
  auto failed = [](const char* code) { return Json{{"state", "failed"}, {"error", {{"code", code}}}}; };
  // At most three attempts are made. 401 stops after one call; 500 once, then success, takes two
  // calls; 429 twice, then success, takes three; 429 or 503 three times gives up after the third
  // call with a code that depends on the status.
  const Case cases[] = {
      {401, 1, failed("provider_unavailable"), 1},  // the gateway's key is refused: no second try
      {500, 1, translated, 2},
      {429, 2, translated, 3},
      {429, 3, failed("rate_limited"), 3},
      {503, 3, failed("provider_error"), 3},
  };
  for (const Case& c : cases) {
    GatewayFixture& gateway = start_gateway();
    // Scripted answers are served before the provider's usual successful one, in the order they
    // are queued.
    for (int i = 0; i < c.failures; ++i) gateway.provider().script({.status = c.status, .body = "{}"});
    std::string token = gateway.guest();
    ASSERT_EQ(gateway.call("POST", "/translations", token, text("Hello"), kJob).status, 202);
    // One back-off lies between consecutive attempts, e.g. three upstream calls need two back-offs
    // passed.
    gateway.pass_back_offs(static_cast<int>(c.upstream_calls) - 1);
    Json expected = c.job;
    expected["id"] = kJob;
    EXPECT_EQ(gateway.finished_job(token, kJob), expected) << c.status << " x" << c.failures;
    EXPECT_EQ(gateway.provider().received().size(), c.upstream_calls) << c.status << " x" << c.failures;
    // When the job gave up, every call counted as an upstream error (3 for 429 three times, 1 for
    // 401); when it succeeded, only the scripted failures did (2 for 429 twice).
    bool gave_up = c.job["state"] == "failed";
    EXPECT_NE(gateway.metrics().prometheus_text().find("quilo_gateway_upstream_errors_total " +
                                                       std::to_string(gave_up ? c.upstream_calls : c.failures) + "\n"),
              std::string::npos);
  }
}

TEST_P(GatewayTranslation, AnUpstreamThatCannotBeReachedIsUnavailableToTheClient) {
  // Port 1 on loopback: nothing listens there, so every attempt is refused at once.
  GatewayFixture& gateway = start_gateway({}, "https://127.0.0.1:1/v1/chat/completions");
  std::string token = gateway.guest();
  ASSERT_EQ(gateway.call("POST", "/translations", token, text("Hello"), kJob).status, 202);
  // Three attempts against the refused port need two back-offs passed before the job ends as
  // provider_unavailable.
  gateway.pass_back_offs(2);
  EXPECT_EQ(gateway.finished_job(token, kJob),
            (Json{{"id", kJob}, {"state", "failed"}, {"error", {{"code", "provider_unavailable"}}}}));
  EXPECT_NE(gateway.metrics().prometheus_text().find("quilo_gateway_upstream_errors_total 3\n"), std::string::npos)
      << "tried three times";
}

TEST_P(GatewayTranslation, CancellingStopsTheUpstreamCall) {
  GatewayFixture& gateway = start_gateway();
  // The 30-second delay keeps the upstream call in flight long enough to cancel it and to see, by
  // the elapsed time, whether it was waited out.
  gateway.provider().script({.status = 200,
                             .body = FakeProvider::finished_body("openai-chat-completions", "late"),
                             .delay = std::chrono::seconds(30)});
  std::string token = gateway.guest();
  ASSERT_EQ(gateway.call("POST", "/translations", token, text("Hello"), kJob).status, 202);
  // Cancel once the upstream has the request.
  gateway.provider().await_received(1);
  auto began = std::chrono::steady_clock::now();
  auto cancelled = gateway.call("DELETE", "/translations/" + kJob, token);
  EXPECT_EQ(cancelled.status, 200);
  EXPECT_EQ(cancelled.body->value("state", ""), "cancelled");
  // The one worker is freed for the next job.
  ASSERT_EQ(gateway.call("POST", "/translations", token, text("Next"), kOtherJob).status, 202);
  EXPECT_EQ(gateway.finished_job(token, kOtherJob).value("state", ""), "completed");
  // Under 20 seconds, against a 30-second upstream delay, shows the hanging call was abandoned.
  EXPECT_LT(std::chrono::steady_clock::now() - began, std::chrono::seconds(20)) << "the delayed call was not waited out";
  EXPECT_EQ(gateway.call("GET", "/translations/" + kJob, token).body->value("state", ""), "cancelled");
}

TEST_P(GatewayTranslation, StoppingTheGatewayHandsRunningJobsBackForTheNextRun) {
  GatewayFixture& gateway = start_gateway();
  gateway.provider().script({.status = 200,
                             .body = FakeProvider::finished_body("openai-chat-completions", "late"),
                             .delay = std::chrono::seconds(30)});
  std::string token = gateway.guest();
  ASSERT_EQ(gateway.call("POST", "/translations", token, text("Hello"), kJob).status, 202);
  ASSERT_EQ(gateway.call("POST", "/translations", token, text("Next"), kOtherJob).status, 202);
  gateway.provider().await_received(1);
  // At this point one job is in flight upstream and the other is still waiting.
  gateway.stop_jobs();
  // Store keys pair the owner, "guest:" plus the fixture's device id, with the job id.
  auto running = gateway.store().job({"guest:" + std::string(GatewayFixture::kDevice), kJob});
  auto waiting = gateway.store().job({"guest:" + std::string(GatewayFixture::kDevice), kOtherJob});
  EXPECT_EQ(running.value()->state, gateway::JobState::queued) << "neither failed nor lost";
  EXPECT_EQ(waiting.value()->state, gateway::JobState::queued);
  EXPECT_EQ(gateway.provider().received().size(), 1u) << "the waiting job was not started on the way out";
  // Free for any runner at once, in order of arrival.
  const gateway::Lease next_run{"next-run", INT64_MAX};
  // Both jobs can be claimed straight away by a different lease, the first-submitted first, so
  // stopping left no claim on either of them.
  EXPECT_EQ(key_of(gateway.store().claim_next(next_run, 0)),
            gateway::JobKey("guest:" + std::string(GatewayFixture::kDevice), kJob));
  EXPECT_EQ(key_of(gateway.store().claim_next(next_run, 0)),
            gateway::JobKey("guest:" + std::string(GatewayFixture::kDevice), kOtherJob));
}

TEST_P(GatewayTranslation, JobsBelongToWhoeverSubmittedThem) {
  GatewayFixture& gateway = start_gateway();
  std::string guest = gateway.guest();
  std::string account = gateway.sign_in("reader@example.com");
  ASSERT_EQ(gateway.call("POST", "/translations", guest, text("Hello"), kJob).status, 202);
  // A different owner's read and cancel both answer not_found for this job.
  EXPECT_EQ(code_of(gateway.call("GET", "/translations/" + kJob, account)), "not_found");
  EXPECT_EQ(code_of(gateway.call("DELETE", "/translations/" + kJob, account)), "not_found");
  // The guest's job ran to completion regardless of the other owner's refused cancel.
  EXPECT_EQ(gateway.finished_job(gateway.guest(), kJob).value("state", ""), "completed")
      << "a guest's next token is the same device";
}

TEST_P(GatewayTranslation, TheDailyLimitHoldsUntilMidnightInBeijing) {
  gateway::ApiLimits limits;
  limits.guest_daily = 2;
  limits.account_daily = 3;
  GatewayFixture& gateway = start_gateway(limits);
  std::string token = gateway.guest();
  const std::string jobs[] = {kJob, kOtherJob, "2d9a6f5e-4c3b-4a2a-9b9f-8e7d6c5b4a39"};
  EXPECT_EQ(gateway.call("POST", "/translations", token, text("one"), jobs[0]).status, 202);
  EXPECT_EQ(gateway.call("POST", "/translations", token, text("two"), jobs[1]).status, 202);
  // The third submission exceeds guest_daily of 2 and is refused with 429 and daily_limit.
  auto over = gateway.call("POST", "/translations", token, text("three"), jobs[2]);
  EXPECT_EQ(over.status, 429);
  EXPECT_EQ(code_of(over), "daily_limit");

  // The reset moment is computed from the fixture's start time; resetsAt gives it in UTC.
  std::int64_t midnight = gateway::next_beijing_midnight(GatewayFixture::kStart);
  EXPECT_EQ(*gateway.call("GET", "/quota", token).body,
            (Json{{"guest", true},
                  {"remaining", 0},
                  {"limit", 2},
                  {"availability", "daily_limit"},
                  {"resetsAt", "2026-03-10T16:00:00Z"}}));
  // An account has its own count.
  std::string account = gateway.sign_in("reader@example.com");
  // The account's count starts apart from the guest's: of its limit of 3, one job leaves 2.
  EXPECT_EQ(gateway.call("POST", "/translations", account, text("three"), jobs[2]).status, 202);
  EXPECT_EQ(gateway.call("GET", "/quota", account).body->value("remaining", 0), 2);

  // The clock moves to one second before the reset, where the guest still has nothing left.
  gateway.advance(midnight - 1 - GatewayFixture::kStart);
  token = gateway.guest();
  EXPECT_EQ(gateway.call("GET", "/quota", token).body->value("remaining", -1), 0) << "one second before midnight";
  // At the reset moment itself the count is back to the full 2, and resetsAt moves one day later.
  gateway.advance(1);
  token = gateway.guest();
  auto fresh = gateway.call("GET", "/quota", token);
  EXPECT_EQ(fresh.body->value("remaining", 0), 2);
  EXPECT_EQ(fresh.body->value("availability", ""), "ready");
  EXPECT_EQ(fresh.body->value("resetsAt", ""), "2026-03-11T16:00:00Z");
}

TEST_P(GatewayTranslation, BadSubmissionsAreRefusedBeforeAnythingRuns) {
  gateway::ApiLimits limits;
  // The limit is counted in characters: ten CJK characters (thirty UTF-8 bytes) pass, eleven are
  // refused.
  limits.longest_text = 10;
  GatewayFixture& gateway = start_gateway(limits);
  std::string token = gateway.guest();
  struct Case {
    const char* name;
    Json body;
    std::string key;
    const char* code;
  };
  const Case cases[] = {
      {"no idempotency key", text("Hello"), "", "invalid_input"},
      {"a key that is no UUID", text("Hello"), "job-1", "invalid_input"},
      {"blank text", text(" \u3000\n"), kJob, "invalid_input"},
      {"no target", {{"text", "Hello"}, {"source", "en"}}, kJob, "invalid_input"},
      {"text not a string", {{"text", 5}, {"source", "en"}, {"target", "ja"}}, kJob, "invalid_input"},
      {"eleven characters", text("一二三四五六七八九十一"), kJob, "input_too_long"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(code_of(gateway.call("POST", "/translations", token, c.body, c.key)), c.code) << c.name;
  }
  EXPECT_EQ(gateway.call("POST", "/translations", token, text("一二三四五六七八九十"), kJob).status, 202)
      << "ten characters, thirty bytes";
  // Only the one accepted submission took from the quota; the refused ones took nothing.
  EXPECT_EQ(gateway.call("GET", "/quota", token).body->value("remaining", 0), 19);
}

// Every test runs twice, once on each engine, with engine_name naming each instance.
INSTANTIATE_TEST_SUITE_P(Engines, GatewayTranslation, ::testing::Values("sqlite", "postgres"), engine_name);

}  // namespace
}  // namespace quilo::test
