// SPDX-License-Identifier: MIT
// One translation as a job on the official gateway: submitted once under the
// request id as its idempotency key (resubmitted once if a lost submission
// left no job), then polled with a growing interval until it ends or 90
// seconds have passed. A cancellation is sent to the gateway once. Between
// polls the job holds no thread: alarms of the clock and completions of the
// gateway's requests move it on.
#pragma once

#include <functional>
#include <stop_token>
#include <string>

#include "account/account.h"
#include "core/clock.h"
#include "translate/request.h"

namespace quilo {

// Runs once with the translation, or an error code: "invalid_input" (id not
// a UUID), "cancelled", "account_changed", "timeout", "incomplete",
// "provider_error", or a code of the gateway.
using JobDone = std::function<void(Result<std::string>)>;

// Starts the job and returns once it is on its way: the session checks run
// in place (they may ask the gateway for a guest session, so call it from a
// pool thread), everything after them from the clock's alarms and the
// gateway's completions. `done` runs once, on one of those threads, so it
// must be short. Account, store and clock must outlive the job.
void start_official_job(Account& account, Store& store, const Clock& clock, const TranslationRequest& request,
                        const SessionContext& captured, std::stop_token cancelled, JobDone done);

}  // namespace quilo
