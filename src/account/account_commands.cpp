// SPDX-License-Identifier: MIT
#include "account/account_commands.h"

#include "dispatch/handler_io.h"

namespace quilo {

// Each command is bound to a lambda that captures `account` by reference. The lambda reads its
// named text arguments from the call and passes the Result through as_reply, so an error code from
// Account reaches the page unchanged.
void bind_account_commands(Dispatcher& dispatcher, Account& account) {
  dispatcher.bind("request_code",
                  [&account](const CommandCall& call) { return as_reply(account.request_code(text_arg(call, "email"))); });
  dispatcher.bind("verify_code", [&account](const CommandCall& call) {
    return as_reply(account.verify_code(text_arg(call, "challengeId"), text_arg(call, "code")));
  });
  dispatcher.bind("logout", [&account](const CommandCall&) { return as_reply(account.logout()); });
  dispatcher.bind("get_account", [&account](const CommandCall&) { return as_reply(account.get_account()); });
  dispatcher.bind("get_quota", [&account](const CommandCall&) { return as_reply(account.get_quota()); });
  dispatcher.bind("submit_feedback", [&account](const CommandCall& call) {
    return as_reply(account.submit_feedback(text_arg(call, "message")));
  });
}

}  // namespace quilo
