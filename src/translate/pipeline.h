// SPDX-License-Identifier: MIT
// Turns one translation request of the page into one result: registers it
// so it can be cancelled, runs its service, records a finished translation
// in the owner's history and reports the outcome.
#pragma once

#include <optional>
#include <string>

#include "account/account.h"
#include "core/clock.h"
#include "core/event_sink.h"
#include "core/worker_pool.h"
#include "diagnostics/last_error.h"
#include "translate/active.h"
#include "translate/request.h"

namespace quilo {

struct PipelineServices {
  Store& store;
  Account& account;
  EventSink& events;
  LastError& last_error;
  const Clock& clock;
  WorkerPool& async_pool;  // runs the work behind `translate`
  OtherServices others;
};

class Pipeline {
 public:
  // Every reference must outlive the pipeline, and its pool's tasks.
  explicit Pipeline(PipelineServices services) : s_(std::move(services)) {}

  // Starts the request and returns before any work: "loading" is sent to the
  // main window now, and later exactly one of "completed", "failed" or
  // "cancelled" — nothing when the account changed meanwhile. "invalid_input"
  // for blank text or an empty target, "busy" for an id already running,
  // "window_closed" when the main window cannot be told.
  Result<void> translate(TranslationRequest request);
  // Runs the request to its end and answers the translation; no events.
  Result<std::string> translate_overlay(TranslationRequest request);
  // Cancels the request if it still runs.
  Result<void> cancel(const std::string& id) { return active_.cancel(id); }

  Active& active() { return active_; }

 private:
  struct Outcome {
    Result<std::string> translation;
    std::optional<std::string> owner;
  };
  Outcome run(const TranslationRequest& request, const SessionContext& captured, Active::Registration registration);
  Result<std::string> run_service(const TranslationRequest& request, const SessionContext& captured,
                                  std::stop_token cancelled);
  Outcome finish(const TranslationRequest& request, const SessionContext& captured, std::uint64_t generation,
                 Result<std::string> translation);
  void report(const TranslationRequest& request, const SessionContext& captured, const Outcome& outcome);

  PipelineServices s_;
  Active active_;
};

}  // namespace quilo
