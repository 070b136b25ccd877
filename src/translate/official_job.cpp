// SPDX-License-Identifier: MIT
#include "translate/official_job.h"

#include <algorithm>
#include <memory>

#include "core/uuid.h"

namespace quilo {

namespace {

using namespace std::chrono_literals;

// After each pending answer the interval doubles, capped at the longest interval: 500 ms, 1 s, 2
// s, 2 s and so on.
constexpr auto first_interval = 500ms;
constexpr auto longest_interval = 2s;
constexpr auto job_deadline = 90s;

// What a job body says: finished with a result, or still going.
struct JobState {
  bool pending = false;
  // A pending state leaves this default in place, and on_job ignores it.
  Result<std::string> result = fail("provider_error");
};

// A body that is not an object, or whose state is missing or not a string, counts as the empty
// state and ends in "unknown job state".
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
    // A failed job takes the gateway's own error code when error.code is a string, and
    // "provider_error" otherwise.
    return {.result = code && code->is_string() ? fail(code->get<std::string>()) : fail("provider_error")};
  }
  if (state == "cancelled") return {.result = fail("cancelled")};
  return {.result = fail("provider_error", "unknown job state")};
}

// Only these two codes lead to asking again (after submission) or polling again (while polling).
// Every other failure ends the job.
bool transient(const Error& error) { return error.code == "timeout" || error.code == "gateway_unavailable"; }

// The job from its submission on. Each step starts the next one (a request
// or an alarm) and returns; only the cancel signal arrives from outside, and
// the alarm it stops turns it into a step like any other.
class OfficialJob : public std::enable_shared_from_this<OfficialJob> {
 public:
  OfficialJob(const Gateway& gateway, const Clock& clock, const TranslationRequest& request, std::string token,
              std::stop_token cancelled, JobDone done)
      : gateway_(gateway),
        clock_(clock),
        submit_{.method = "POST",
                .path = "/translations",
                .token = token,
                .body = Json{{"text", request.text}, {"source", request.source}, {"target", request.target}},
                .idempotency_key = request.id},
        look_{.method = "GET", .path = "/translations/" + request.id, .token = token},
        cancelled_(std::move(cancelled)),
        done_(std::move(done)) {}

  void submit() {
    // The submission's outcome picks one of three paths. Success starts polling. A non-transient
    // error finishes the job. A transient error asks for the job by id, because the submission may
    // have arrived.
    gateway_.start(submit_, {}, [self = shared_from_this()](Result<Json> submitted) {
      if (submitted) return self->begin_polling();
      if (!transient(submitted.error())) return self->finish(fail(submitted.error()));
      // The job may exist although the answer was lost: ask before sending again.
      self->gateway_.start(self->look_, {}, [self](Result<Json> existing) { self->after_lost_submission(existing); });
    });
  }

 private:
  // A job that exists means the earlier submission arrived, so polling starts. Only "not_found"
  // allows the one resubmission. Any failure of that resubmission ends the job, even a transient
  // one.
  void after_lost_submission(const Result<Json>& existing) {
    if (existing) return begin_polling();
    if (existing.error().code != "not_found") return finish(fail(existing.error()));
    if (cancelled_.stop_requested()) return finish(fail("cancelled"));
    gateway_.start(submit_, {}, [self = shared_from_this()](Result<Json> again) {
      if (!again) return self->finish(fail(again.error()));
      self->begin_polling();
    });
  }

  // The 90-second limit counts from the first poll's scheduling, not from the submission.
  void begin_polling() {
    deadline_ = clock_.now() + job_deadline;
    wait_for_next_poll();
  }

  void wait_for_next_poll() {
    // The wake time is clipped to the deadline. With a 2 s interval and 1.2 s left, the alarm
    // fires at the deadline, and on_alarm then times out.
    Clock::TimePoint wake = std::min(clock_.now() + interval_, deadline_);
    // Once the cancellation has been sent, a default stop_token is passed, which can never fire.
    // This keeps a second DELETE from going out.
    clock_.call_at(wake, cancel_sent_ ? std::stop_token() : cancelled_,
                   [self = shared_from_this()](bool reached) { self->on_alarm(reached); });
  }

  void on_alarm(bool reached) {
    auto self = shared_from_this();
    // An unreached alarm means the cancel signal stopped it. The DELETE's answer is read like a
    // poll, so a still pending state keeps polling until the job reports its end or the deadline
    // passes.
    if (!reached) {
      cancel_sent_ = true;
      GatewayRequest cancel{.method = "DELETE", .path = look_.path, .token = look_.token};
      return gateway_.start(cancel, {}, [self](Result<Json> job) {
        if (!job) return self->finish(fail(job.error()));
        self->on_job(*job);
      });
    }
    if (clock_.now() >= deadline_) return finish(fail("timeout", "job did not end within 90 seconds"));
    gateway_.start(look_, {}, [self](Result<Json> job) {
      if (job) return self->on_job(*job);
      // The interval stays put after a transient failure.
      if (transient(job.error())) return self->wait_for_next_poll();
      self->finish(fail(job.error()));
    });
  }

  void on_job(const Json& job) {
    JobState state = interpret(job);
    if (!state.pending) return finish(std::move(state.result));
    // The interval grows only on a pending answer. A transient poll failure keeps it unchanged.
    interval_ = std::min<Clock::Duration>(interval_ * 2, longest_interval);
    wait_for_next_poll();
  }

  void finish(Result<std::string> result) { done_(std::move(result)); }

  const Gateway& gateway_;
  const Clock& clock_;
  const GatewayRequest submit_;
  const GatewayRequest look_;
  const std::stop_token cancelled_;
  const JobDone done_;
  // Touched by one step at a time: each step starts the next only at its end.
  Clock::TimePoint deadline_;
  Clock::Duration interval_ = first_interval;
  bool cancel_sent_ = false;
};

}  // namespace

void start_official_job(Account& account, Store& store, const Clock& clock, const TranslationRequest& request,
                        const SessionContext& captured, std::stop_token cancelled, JobDone done) {
  // Cancellation is checked before and after the token lookup, because that lookup may contact the
  // gateway. The session comparison catches an account switch that happened while it ran.
  auto checked = [&]() -> Result<std::string> {
    if (!parse_uuid(request.id)) return fail("invalid_input", "job id is not a UUID");
    if (cancelled.stop_requested()) return fail("cancelled");
    std::string token = TRY(account.token_for_context(captured));
    if (!same_session(captured, TRY(session_context(store)))) return fail("account_changed");
    if (cancelled.stop_requested()) return fail("cancelled");
    return token;
  }();
  // A failed check calls done right away on the calling thread, and no job is created.
  if (!checked) return done(fail(checked.error()));
  // The only owners after this function returns are the shared_from_this copies held by pending
  // gateway and clock callbacks.
  auto job = std::make_shared<OfficialJob>(account.gateway(), clock, request, std::move(*checked), std::move(cancelled),
                                           std::move(done));
  job->submit();
}

}  // namespace quilo
