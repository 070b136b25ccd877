// SPDX-License-Identifier: MIT
#include "translate/official_job.h"

#include <algorithm>

#include "core/uuid.h"

namespace quilo {

namespace {

using namespace std::chrono_literals;

constexpr auto first_interval = 500ms;
constexpr auto longest_interval = 2s;
constexpr auto job_deadline = 90s;

// What a job body says: finished with a result, or still going.
struct JobState {
  bool pending = false;
  Result<std::string> result = fail("provider_error");
};

JobState interpret(const Json& job) {
  std::string state = job.is_object() && job.contains("state") && job["state"].is_string()
                          ? job["state"].get<std::string>()
                          : "";
  if (state == "queued" || state == "running") return {.pending = true};
  if (state == "completed") {
    if (job.contains("translation") && job["translation"].is_string()) return {.result = job["translation"].get<std::string>()};
    return {.result = fail("incomplete")};
  }
  if (state == "failed") {
    const Json* code = job.contains("error") && job["error"].is_object() && job["error"].contains("code")
                           ? &job["error"]["code"]
                           : nullptr;
    return {.result = code && code->is_string() ? fail(code->get<std::string>()) : fail("provider_error")};
  }
  if (state == "cancelled") return {.result = fail("cancelled")};
  return {.result = fail("provider_error", "unknown job state")};
}

bool transient(const Error& error) { return error.code == "timeout" || error.code == "gateway_unavailable"; }

}  // namespace

Result<std::string> run_official_job(Account& account, Store& store, const Clock& clock,
                                     const TranslationRequest& request, const SessionContext& captured,
                                     std::stop_token cancelled) {
  if (!parse_uuid(request.id)) return fail("invalid_input", "job id is not a UUID");
  if (cancelled.stop_requested()) return fail("cancelled");
  std::string token = TRY(account.token_for_context(captured));
  if (!same_session(captured, TRY(session_context(store)))) return fail("account_changed");
  if (cancelled.stop_requested()) return fail("cancelled");

  const Gateway& gateway = account.gateway();
  std::string job_path = "/translations/" + request.id;
  GatewayRequest submit{.method = "POST",
                        .path = "/translations",
                        .token = token,
                        .body = Json{{"text", request.text}, {"source", request.source}, {"target", request.target}},
                        .idempotency_key = request.id};
  GatewayRequest look{.method = "GET", .path = job_path, .token = token};

  auto submitted = gateway.call(submit);
  if (!submitted) {
    if (!transient(submitted.error())) return fail(submitted.error());
    // The job may exist although the answer was lost: ask before sending again.
    auto existing = gateway.call(look);
    if (!existing) {
      if (existing.error().code != "not_found") return fail(existing.error());
      if (cancelled.stop_requested()) return fail("cancelled");
      TRY(gateway.call(submit));
    }
  }

  const Clock::TimePoint deadline = clock.now() + job_deadline;
  Clock::Duration interval = first_interval;
  bool cancel_sent = false;
  for (;;) {
    Clock::TimePoint wake = std::min(clock.now() + interval, deadline);
    bool slept = clock.wait_until(wake, cancel_sent ? std::stop_token() : cancelled);
    Result<Json> job = fail("timeout");
    if (!slept) {
      cancel_sent = true;
      job = TRY(gateway.call({.method = "DELETE", .path = job_path, .token = token}));
    } else if (clock.now() >= deadline) {
      return fail("timeout", "job did not end within 90 seconds");
    } else {
      job = gateway.call(look);
      if (!job) {
        if (transient(job.error())) continue;
        return fail(job.error());
      }
    }
    JobState state = interpret(*job);
    if (!state.pending) return state.result;
    interval = std::min<Clock::Duration>(interval * 2, longest_interval);
  }
}

}  // namespace quilo
