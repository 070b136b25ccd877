// SPDX-License-Identifier: MIT
#include "dispatch/handler_io.h"

#include "dispatch/native_guard.h"

namespace quilo {

// This reads with the const operator[] and get, so callers should name only keys their table row
// declares as text, since decode drops every other key.
std::string text_arg(const CommandCall& call, const char* key) { return call.args[key].get<std::string>(); }

Result<Reply> as_reply(Result<Json> outcome) {
  if (!outcome) return fail(outcome.error());
  return std::move(*outcome);
}

Result<Reply> as_reply(Result<void> outcome) {
  if (!outcome) return fail(outcome.error());
  // A void success replies with null JSON.
  return Json();
}

void answer_from(WorkerPool& pool, std::string_view name, Responder respond, std::function<Result<Json>()> work) {
  pool.post([name, respond = std::move(respond), work = std::move(work)] {
    // Errors that work returns and exceptions it throws both end up in respond, so the task always
    // answers.
    respond(guard_native_callback(name, [&] { return as_reply(work()); }));
  });
}

}  // namespace quilo
