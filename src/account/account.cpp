// SPDX-License-Identifier: MIT
#include "account/account.h"

#include "account/session_key.h"
#include "core/aes_gcm.h"
#include "core/base64.h"
#include "core/unicode_text.h"
#include "core/uuid.h"
#include "storage/settings_keys.h"
#include "storage/settings_table.h"
#include "storage/transaction.h"

namespace quilo {

namespace {

// Writes a fresh UUID as the guest epoch; logout calls this only after it erased the session, so a
// context captured before the sign-out no longer compares equal in same_session.
Result<void> rotate_guest_epoch(sqlite3* db) {
  auto epoch = TRY(new_uuid());
  return put_setting(db, settings_key::official_guest_epoch, epoch.text());
}

// A gateway answer of the wrong shape (not an object, no such key, or a non-string value) reads as
// a missing member, never as an exception.
std::optional<std::string> string_member(const Json& object, const char* key) {
  if (!object.is_object() || !object.contains(key) || !object[key].is_string()) return std::nullopt;
  return object[key].get<std::string>();
}

}  // namespace

// The owner is built from the parsed id's text(), not from the caller's string, so the stored
// owner comes from the parsed form.
Result<std::string> account_owner(std::string_view user_id) {
  auto id = parse_uuid(user_id);
  if (!id) return fail("session_expired", "user id is not a UUID");
  return "account:" + id->text();
}

void Account::notify_account_changed() {
  // Windows that miss it re-read the account when they next ask.
  events_.notify_all("account-changed");
}

// The candidate UUID is made before the lock is taken, and the value read back afterwards is
// whatever put_setting_once left stored. A row still missing after that write counts as a storage
// error.
Result<std::string> Account::installation_id(std::string_view key) {
  auto fresh = TRY(new_uuid());
  return store_.locked([&](sqlite3* db) -> Result<std::string> {
    TRY(put_setting_once(db, key, fresh.text()));
    auto id = TRY(get_setting(db, key));
    if (!id) return fail(storage_error(db));
    return std::move(*id);
  });
}

// Any failure after the key file has been read (base64 that does not decode, a sealed text shorter
// than nonce plus tag, a seal that does not open, or text that is not UTF-8) becomes
// "session_expired". The seal is opened with the same base URL that save_credential seals it with.
Result<std::string> Account::open_session(const std::string& stored) const {
  auto key = read_session_key(data_dir_);
  if (!key) return fail(key.error());
  auto sealed = base64_decode(stored);
  if (!sealed || sealed->size() < kAesGcmNonceSize + kAesGcmTagSize) return fail("session_expired", "damaged session");
  auto token = aes_gcm_open(*key, *sealed, gateway_.base_url());
  if (!token || !is_valid_utf8(*token)) return fail("session_expired", "session does not open");
  return *token;
}

// A signed-in context only opens its stored token. A guest asks /auth/guests under
// guest_device_id, which is separate from the device_id that sign-in uses. The gateway's
// "not_found" becomes "guest_unavailable", and `stop` reaches only that guest call.
Result<std::string> Account::token_for_context(const SessionContext& context, std::stop_token stop) {
  if (context.session) return open_session(*context.session);
  auto device = installation_id(settings_key::guest_device_id);
  if (!device) return fail("storage_error", device.error().message);
  auto answer = gateway_.call({.method = "POST", .path = "/auth/guests", .body = Json{{"deviceId", *device}}}, stop);
  if (!answer) {
    if (answer.error().code == "not_found") return fail("guest_unavailable", "no guest sessions");
    return fail(answer.error());
  }
  auto token = string_member(*answer, "sessionToken");
  if (!token) return fail("guest_unavailable", "guest answer without a token");
  return *token;
}

// The key, the seal and the owner are all prepared outside the lock. Session and owner are then
// written in one transaction, so no reader sees a new session paired with an old owner. Windows
// are told only after the commit.
Result<void> Account::save_credential(const std::string& token, const std::string& user_id) {
  std::string key = TRY(session_key_for_saving(data_dir_));
  std::string sealed = TRY(aes_gcm_seal(key, token, gateway_.base_url()));
  std::string owner = TRY(account_owner(user_id));
  TRY(store_.locked([&](sqlite3* db) -> Result<void> {
    auto transaction = TRY(Transaction::begin(db));
    TRY(put_setting(db, settings_key::official_session, base64_encode(sealed)));
    TRY(put_setting(db, settings_key::official_session_owner, owner));
    return transaction.commit();
  }));
  notify_account_changed();
  return {};
}

Result<Json> Account::request_code(const std::string& email) {
  std::string device = TRY(installation_id(settings_key::device_id));
  return gateway_.call(
      {.method = "POST", .path = "/auth/challenges", .body = Json{{"email", email}, {"deviceId", device}}});
}

Result<Json> Account::verify_code(const std::string& challenge_id, const std::string& code) {
  std::string device = TRY(installation_id(settings_key::device_id));
  Json answer = TRY(gateway_.call(
      {.method = "POST",
       .path = "/auth/sessions",
       .body = Json{{"challengeId", challenge_id}, {"code", code}, {"deviceId", device}}}));
  auto token = string_member(answer, "sessionToken");
  if (!token) return fail("session_expired", "answer without a session token");
  auto user_id = string_member(answer, "userId");
  // A missing user id takes the same path as a failed save, so in both cases the fresh session is
  // ended on the gateway.
  auto saved = user_id ? save_credential(*token, *user_id) : fail("session_expired", "answer without a user id");
  if (!saved) {
    // Leave no session open on the gateway that nobody here can use; its
    // answer changes nothing about this failure.
    (void)gateway_.call({.method = "DELETE", .path = "/auth/session", .token = *token});
    return fail(saved.error());
  }
  // Only userId and expiresAt go back to the page, never the token. expiresAt is null when the
  // answer lacks it.
  return Json{{"userId", answer["userId"]}, {"expiresAt", answer.value("expiresAt", Json())}};
}

// Fails with "signed_out" when there is no session. The gateway's "session_expired" on DELETE
// still lets the local session be forgotten.
Result<void> Account::logout() {
  SessionContext context = TRY(session_context(store_));
  if (!context.session) return fail("signed_out");
  auto token = open_session(*context.session);
  // A session that no longer opens cannot be ended on the gateway, but it is
  // still ours to forget here; otherwise the user could never sign out of it.
  if (!token && token.error().code != "session_expired") return fail(token.error());
  if (token) {
    auto ended = gateway_.call({.method = "DELETE", .path = "/auth/session", .token = *token});
    if (!ended && ended.error().code != "session_expired") return fail(ended.error());
  }
  TRY(store_.locked([&](sqlite3* db) -> Result<void> {
    auto transaction = TRY(Transaction::begin(db));
    // Only the session we ended goes: one saved meanwhile by another sign-in stays.
    if (TRY(erase_setting(db, settings_key::official_session, *context.session))) {
      TRY(erase_setting(db, settings_key::official_session_owner));
      // The epoch is rotated in the same transaction, and only when the session actually went.
      TRY(rotate_guest_epoch(db));
    }
    return transaction.commit();
  }));
  notify_account_changed();
  return {};
}

// The gateway is asked outside the lock. Under the lock the session is then read again, and the
// call fails with "account_changed" if a sign-in or sign-out happened meanwhile. A guest answer,
// or one without a userId, writes nothing. Windows are told only when the stored owner really
// changed.
Result<Json> Account::get_account() {
  SessionContext captured = TRY(session_context(store_));
  std::string token = TRY(token_for_context(captured));
  Json answer = TRY(gateway_.call({.method = "GET", .path = "/account", .token = token}));
  bool owner_written = false;
  TRY(store_.locked([&](sqlite3* db) -> Result<void> {
    SessionContext now = TRY(read_session(db));
    if (!same_session(captured, now)) return fail("account_changed");
    auto user_id = string_member(answer, "userId");
    if (!captured.session || !user_id) return {};
    std::string owner = TRY(account_owner(*user_id));
    if (now.owner == owner) return {};
    TRY(put_setting(db, settings_key::official_session_owner, owner));
    owner_written = true;
    return {};
  }));
  if (owner_written) notify_account_changed();
  return answer;
}

Result<Json> Account::get_quota() {
  SessionContext captured = TRY(session_context(store_));
  if (captured.session && !captured.owner) {
    // Confirms the owner; if that fails the quota request below says why.
    (void)get_account();
  }
  std::string token = TRY(token_for_context(captured));
  Json answer = TRY(gateway_.call({.method = "GET", .path = "/quota", .token = token}));
  // Compared after the answer arrives, so a quota fetched for a session that changed meanwhile is
  // not returned.
  if (!same_session(captured, TRY(session_context(store_)))) return fail("account_changed");
  return answer;
}

Result<void> Account::submit_feedback(const std::string& message) {
  SessionContext captured = TRY(session_context(store_));
  if (!captured.session) return fail("login_required");
  std::string token = TRY(token_for_context(captured));
  // Checked before the POST, so feedback is never sent under a session that changed while its
  // token was being opened.
  if (!same_session(captured, TRY(session_context(store_)))) return fail("account_changed");
  TRY(gateway_.call({.method = "POST", .path = "/feedback", .token = token, .body = Json{{"message", message}}}));
  return {};
}

}  // namespace quilo
