// SPDX-License-Identifier: MIT
// The account commands: request_code, verify_code, logout, get_account,
// get_quota, submit_feedback. All run on the async pool.
#pragma once

#include "account/account.h"
#include "dispatch/dispatcher.h"

namespace quilo {

// `account` must outlive the dispatcher.
void bind_account_commands(Dispatcher& dispatcher, Account& account);

}  // namespace quilo
