// SPDX-License-Identifier: MIT
// Who the user is to the official gateway: a guest device, or an account
// signed in with an e-mail code whose token is kept encrypted in the
// settings. Tells every window when that changes.
#pragma once

#include <filesystem>
#include <stop_token>
#include <string>

#include "account/gateway.h"
#include "account/session.h"
#include "core/event_sink.h"
#include "storage/store.h"

namespace quilo {

class Account {
 public:
  // Every reference must outlive the account. `data_dir` holds the session key.
  Account(Store& store, const Gateway& gateway, EventSink& events, std::filesystem::path data_dir)
      : store_(store), gateway_(gateway), events_(events), data_dir_(std::move(data_dir)) {}

  const Gateway& gateway() const { return gateway_; }

  // A bearer token for `context`: the decrypted account token when it has a
  // session, else a fresh guest token ("guest_unavailable" when the gateway
  // has none to give).
  Result<std::string> token_for_context(const SessionContext& context, std::stop_token stop = {});
  // This installation's id under `key` ("device_id", "guest_device_id"),
  // created on first use and never changed.
  Result<std::string> installation_id(std::string_view key);

  // The commands; each answers the gateway's JSON or an error code.
  Result<Json> request_code(const std::string& email);
  Result<Json> verify_code(const std::string& challenge_id, const std::string& code);
  Result<void> logout();
  Result<Json> get_account();
  Result<Json> get_quota();
  Result<void> submit_feedback(const std::string& message);

 private:
  Result<std::string> open_session(const std::string& stored) const;
  Result<void> save_credential(const std::string& token, const std::string& user_id);
  void notify_account_changed();

  Store& store_;
  const Gateway& gateway_;
  EventSink& events_;
  std::filesystem::path data_dir_;
};

// "account:" + the user id in lower case; "session_expired" when the id is
// not a UUID.
Result<std::string> account_owner(std::string_view user_id);

}  // namespace quilo
