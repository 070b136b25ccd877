// SPDX-License-Identifier: MIT
#include "translate/pipeline.h"

#include "core/white_space.h"
#include "storage/library.h"
#include "translate/official_job.h"

namespace quilo {

namespace {

Json payload_of(const std::string& id, const Result<std::string>& translation, const std::optional<std::string>& owner) {
  if (translation) {
    return {{"id", id}, {"state", "completed"}, {"translation", *translation}, {"owner", owner ? Json(*owner) : Json()}};
  }
  if (translation.error().code == "cancelled") return {{"id", id}, {"state", "cancelled"}};
  return {{"id", id}, {"state", "failed"}, {"code", translation.error().code}};
}

}  // namespace

Result<void> Pipeline::translate(TranslationRequest request) {
  if (is_blank(request.text) || request.target.empty()) return fail("invalid_input");
  SessionContext captured = TRY(session_context(s_.store));
  Active::Registration registration = TRY(active_.start(request.id));
  if (!s_.events.emit_to("main", "translation", {{"id", request.id}, {"state", "loading"}})) {
    TRY(active_.cancel(request.id));
    return fail("window_closed");
  }
  s_.async_pool.post([this, request = std::move(request), captured, registration] {
    report(request, captured, run(request, captured, registration));
  });
  return {};
}

Result<std::string> Pipeline::translate_overlay(TranslationRequest request) {
  if (is_blank(request.text) || request.target.empty() || request.source.empty()) return fail("invalid_input");
  SessionContext captured = TRY(session_context(s_.store));
  Active::Registration registration = TRY(active_.start(request.id));
  return run(request, captured, registration).translation;
}

void Pipeline::report(const TranslationRequest& request, const SessionContext& captured, const Outcome& outcome) {
  Json payload = payload_of(request.id, outcome.translation, outcome.owner);
  // The page resets itself on "account-changed"; a result from before the
  // change would only confuse it.
  auto current = s_.store.locked([](sqlite3* db) { return read_session(db); });
  if (!current || !same_session(captured, *current)) return;
  // Nobody is left to tell when the main window is gone.
  s_.events.emit_to("main", "translation", payload);
}

Result<std::string> Pipeline::run_service(const TranslationRequest& request, const SessionContext& captured,
                                          std::stop_token cancelled) {
  Result<std::string> translation = fail("cancelled");
  switch (request.channel.kind) {
    case Channel::Kind::official:
      return run_official_job(s_.account, s_.store, s_.clock, request, captured, cancelled);
    case Channel::Kind::apple:
      translation = s_.others.apple(request, cancelled);
      break;
    case Channel::Kind::personal:
      translation = s_.others.personal(request.channel.profile_id, request, cancelled);
      break;
  }
  // The service was told to stop; whatever it answered after that, the
  // request was cancelled.
  if (cancelled.stop_requested()) return fail("cancelled");
  return translation;
}

Pipeline::Outcome Pipeline::run(const TranslationRequest& request, const SessionContext& captured,
                                Active::Registration registration) {
  return finish(request, captured, registration.generation,
                run_service(request, captured, registration.cancelled));
}

Pipeline::Outcome Pipeline::finish(const TranslationRequest& request, const SessionContext& captured,
                                   std::uint64_t generation, Result<std::string> translation) {
  auto still_ours = active_.finish(request.id, generation);
  if (!still_ours) return {fail(still_ours.error())};
  // A cancelled or superseded request never reports a result.
  if (!*still_ours) return {fail("cancelled")};

  bool service_succeeded = translation.has_value();
  bool recorded = false;
  std::optional<std::string> owner;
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
  if (!checked) return {fail(checked.error()), owner};
  if (recorded) s_.events.emit_all("history-changed", Json());
  if (!service_succeeded) s_.last_error.record(translation.error().code);
  return {std::move(translation), owner};
}

}  // namespace quilo
