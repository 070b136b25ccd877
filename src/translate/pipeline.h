// SPDX-License-Identifier: MIT
// Turns one translation request of the page into one result: registers it
// so it can be cancelled, runs its service, records a finished translation
// in the owner's history and reports the outcome.
#pragma once

#include <condition_variable>
#include <functional>
#include <mutex>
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
  // Cancels every running request and waits until each has ended, so that
  // no completion reaches a pipeline that is gone. The pool must still run.
  ~Pipeline();
  Pipeline(const Pipeline&) = delete;
  Pipeline& operator=(const Pipeline&) = delete;

  // Starts the request and returns before any work: "loading" is sent to the
  // main window now, and later exactly one of "completed", "failed" or
  // "cancelled" — nothing when the account changed meanwhile. "invalid_input"
  // for blank text or an empty target, "busy" for an id already running,
  // "window_closed" when the main window cannot be told.
  Result<void> translate(TranslationRequest request);
  // Runs the request to its end and hands `done` the translation, on a
  // thread of the async pool; no events. Returns without waiting.
  void translate_overlay(TranslationRequest request, std::function<void(Result<std::string>)> done);
  // Cancels the request if it still runs.
  Result<void> cancel(const std::string& id) { return active_.cancel(id); }

  Active& active() { return active_; }

 private:
  struct Outcome {
    Result<std::string> translation;
    std::optional<std::string> owner;
  };
  // Starts the request's service and hands its outcome to `ended` on a
  // thread of the async pool.
  void run(TranslationRequest request, SessionContext captured, Active::Registration registration,
           std::function<void(const TranslationRequest&, const SessionContext&, Outcome)> ended);
  void run_service(const TranslationRequest& request, const SessionContext& captured, std::stop_token cancelled,
                   ServiceDone done);
  Outcome finish(const TranslationRequest& request, const SessionContext& captured, std::uint64_t generation,
                 Result<std::string> translation);
  void report(const TranslationRequest& request, const SessionContext& captured, const Outcome& outcome);

  PipelineServices s_;
  Active active_;
  // Runs started and not yet ended; the destructor waits for none.
  std::mutex runs_mutex_;
  std::condition_variable runs_ended_;
  std::size_t runs_ = 0;
};

}  // namespace quilo
