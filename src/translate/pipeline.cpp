// SPDX-License-Identifier: MIT
#include "translate/pipeline.h"

#include "core/unicode_text.h"
#include "storage/library.h"
#include "translate/official_job.h"

namespace quilo {

namespace {

// "owner" is JSON null when there is none. A cancellation carries no code, and every other error
// becomes "failed" with its code.
Json payload_of(const std::string& id, const Result<std::string>& translation, const std::optional<std::string>& owner) {
  if (translation) {
    return {{"id", id}, {"state", "completed"}, {"translation", *translation}, {"owner", owner ? Json(*owner) : Json()}};
  }
  if (translation.error().code == "cancelled") return {{"id", id}, {"state", "cancelled"}};
  return {{"id", id}, {"state", "failed"}, {"code", translation.error().code}};
}

}  // namespace

// Each run decrements runs_ only after its ended callback has returned, so this wait also covers
// the reporting. The pool must still run the queued tasks that do the decrementing.
Pipeline::~Pipeline() {
  active_.cancel_all();
  std::unique_lock lock(runs_mutex_);
  runs_ended_.wait(lock, [&] { return runs_ == 0; });
}

// Registration comes after session capture, so a failing session read registers nothing. If
// "loading" cannot be delivered, the id is cancelled again so that it does not stay "busy".
Result<void> Pipeline::translate(TranslationRequest request) {
  if (is_blank(request.text) || request.target.empty()) return fail("invalid_input");
  SessionContext captured = TRY(session_context(s_.store));
  Active::Registration registration = TRY(active_.start(request.id));
  if (!s_.events.emit_to("main", "translation", {{"id", request.id}, {"state", "loading"}})) {
    TRY(active_.cancel(request.id));
    return fail("window_closed");
  }
  run(std::move(request), captured, registration,
      [this](const TranslationRequest& request, const SessionContext& captured, Outcome outcome) {
        report(request, captured, outcome);
      });
  return {};
}

void Pipeline::translate_overlay(TranslationRequest request, std::function<void(Result<std::string>)> done) {
  // The overlay also needs a source language. Every early failure goes to done synchronously on
  // the calling thread.
  if (is_blank(request.text) || request.target.empty() || request.source.empty()) return done(fail("invalid_input"));
  auto captured = session_context(s_.store);
  if (!captured) return done(fail(captured.error()));
  auto registration = active_.start(request.id);
  if (!registration) return done(fail(registration.error()));
  run(std::move(request), *captured, *registration,
      [done = std::move(done)](const TranslationRequest&, const SessionContext&, Outcome outcome) {
        done(std::move(outcome.translation));
      });
}

void Pipeline::report(const TranslationRequest& request, const SessionContext& captured, const Outcome& outcome) {
  Json payload = payload_of(request.id, outcome.translation, outcome.owner);
  // The page resets itself on "account-changed"; a result from before the
  // change would only confuse it.
  auto current = s_.store.locked([](sqlite3* db) { return read_session(db); });
  // A failed session read is treated like an account change, and the outcome is dropped.
  if (!current || !same_session(captured, *current)) return;
  // Nobody is left to tell when the main window is gone.
  s_.events.notify("main", "translation", payload);
}

void Pipeline::run_service(const TranslationRequest& request, const SessionContext& captured,
                           std::stop_token cancelled, ServiceDone done) {
  // The official job is handed the done callback directly and checks cancellation itself. Only the
  // other services are wrapped in the race below.
  switch (request.channel.kind) {
    case Channel::Kind::official:
      return start_official_job(s_.account, s_.store, s_.clock, request, captured, cancelled, std::move(done));
    case Channel::Kind::apple:
    case Channel::Kind::personal:
      break;
  }
  // The service was told to stop; whatever it answered after that, the
  // request was cancelled.
  ServiceDone raced = [cancelled, done = std::move(done)](Result<std::string> translation) {
    // A late success that arrives after the stop request is turned into "cancelled".
    done(cancelled.stop_requested() ? fail("cancelled") : std::move(translation));
  };
  if (request.channel.kind == Channel::Kind::apple) return s_.others.apple(request, cancelled, std::move(raced));
  s_.others.personal(request.channel.profile_id, request, cancelled, std::move(raced));
}

void Pipeline::run(TranslationRequest request, SessionContext captured, Active::Registration registration,
                   std::function<void(const TranslationRequest&, const SessionContext&, Outcome)> ended) {
  {
    std::lock_guard lock(runs_mutex_);
    ++runs_;
  }
  // The service starts on the pool (the official job's first steps read the
  // session and may ask the gateway), and its outcome is finished there too:
  // completions arrive on the clock's or the HTTP client's thread, which
  // must not wait for the store.
  s_.async_pool.post([this, request = std::move(request), captured, registration, ended = std::move(ended)] {
    // One shared copy of the request serves the service callback and the pool task it posts.
    auto request_shared = std::make_shared<const TranslationRequest>(request);
    run_service(request, captured, registration.cancelled,
                [this, request_shared, captured, registration, ended](Result<std::string> translation) {
                  // Completions arrive on the clock's or the HTTP client's thread, so this hop
                  // puts the store access in finish back onto the pool.
                  s_.async_pool.post([this, request_shared, captured, registration, ended,
                                      translation = std::move(translation)]() mutable {
                    Outcome outcome = finish(*request_shared, captured, registration.generation, std::move(translation));
                    ended(*request_shared, captured, std::move(outcome));
                    // The decrement happens last, after ended has run, so the destructor cannot
                    // return while a report is still in progress.
                    std::lock_guard lock(runs_mutex_);
                    if (--runs_ == 0) runs_ended_.notify_all();
                  });
                });
  });
}

Pipeline::Outcome Pipeline::finish(const TranslationRequest& request, const SessionContext& captured,
                                   std::uint64_t generation, Result<std::string> translation) {
  // A poisoned registry yields its "busy" error here, and the translation is discarded.
  auto still_ours = active_.finish(request.id, generation);
  if (!still_ours) return {fail(still_ours.error())};
  // A cancelled or superseded request never reports a result.
  if (!*still_ours) return {fail("cancelled")};

  bool service_succeeded = translation.has_value();
  bool recorded = false;
  std::optional<std::string> owner;
  // History is written only for a success with an owner. A failed history write is recorded as
  // "storage_error" but does not fail the translation.
  auto checked = s_.store.locked([&](sqlite3* db) -> Result<void> {
    SessionContext current = TRY(read_session(db));
    if (!same_session(captured, current)) return fail("account_changed");
    owner = context_owner(current);
    if (!translation || !owner) return {};
    auto kept = record_recent(db, *owner, request.text, *translation);
    if (!kept) {
      s_.last_error.record("storage_error");
    } else {
      recorded = *kept;
    }
    return {};
  });
  // A session change or a store failure replaces the translation with that error. owner stays
  // unset when the session read fails or shows a change.
  if (!checked) return {fail(checked.error()), owner};
  if (recorded) s_.events.notify_all("history-changed");
  // The service's own error is recorded outside the store lock.
  if (!service_succeeded) s_.last_error.record(translation.error().code);
  return {std::move(translation), owner};
}

}  // namespace quilo
