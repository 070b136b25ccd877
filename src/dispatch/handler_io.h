// SPDX-License-Identifier: MIT
// What command handlers share at their edges: reading a decoded call's text
// arguments, and turning an outcome into the command's reply, in place or
// from a worker pool.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "core/json.h"
#include "core/result.h"
#include "core/worker_pool.h"
#include "dispatch/dispatcher.h"

namespace quilo {

// The text argument `key` of `call`; the command table declared it as text,
// so the dispatcher has already checked that it is one.
std::string text_arg(const CommandCall& call, const char* key);

// The JSON as the reply; an error as it is.
Result<Reply> as_reply(Result<Json> outcome);
// null as the reply; an error as it is.
Result<Reply> as_reply(Result<void> outcome);

// Runs `work` on `pool` and answers through `respond` what it gives. The
// dispatcher's guard ends with the command's body, before the work runs:
// the work runs inside a guard of its own (reported as `name`, a string
// that lives as long as the program), so that work that throws answers
// "native_callback_failed" instead of ending the program.
void answer_from(WorkerPool& pool, std::string_view name, Responder respond, std::function<Result<Json>()> work);

}  // namespace quilo
