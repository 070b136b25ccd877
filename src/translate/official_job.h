// SPDX-License-Identifier: MIT
// One translation as a job on the official gateway: submitted once under the
// request id as its idempotency key (resubmitted once if a lost submission
// left no job), then polled with a growing interval until it ends or 90
// seconds have passed. A cancellation is sent to the gateway once.
#pragma once

#include <stop_token>
#include <string>

#include "account/account.h"
#include "core/clock.h"
#include "translate/request.h"

namespace quilo {

// The translation, or an error code: "invalid_input" (id not a UUID),
// "cancelled", "account_changed", "timeout", "incomplete", "provider_error",
// or a code of the gateway.
Result<std::string> run_official_job(Account& account, Store& store, const Clock& clock,
                                     const TranslationRequest& request, const SessionContext& captured,
                                     std::stop_token cancelled);

}  // namespace quilo
