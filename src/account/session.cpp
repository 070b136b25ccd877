// SPDX-License-Identifier: MIT
#include "account/session.h"
#include "storage/settings_keys.h"
#include "storage/settings_table.h"

namespace quilo {

// The owner is left out, so get_account confirming the owner does not make a concurrent request
// fail with "account_changed".
bool same_session(const SessionContext& a, const SessionContext& b) {
  return a.session == b.session && a.guest_epoch == b.guest_epoch;
}

// All three settings are read on one locked connection, so they agree with each other.
Result<SessionContext> read_session(sqlite3* db) {
  return SessionContext{TRY(get_setting(db, settings_key::official_session)),
                        TRY(get_setting(db, settings_key::official_session_owner)),
                        TRY(get_setting(db, settings_key::official_guest_epoch))};
}

Result<SessionContext> session_context(Store& store) {
  return store.locked([](sqlite3* db) { return read_session(db); });
}

// With a session but no confirmed owner, the result is nullopt rather than "local".
Owner context_owner(const SessionContext& context) {
  if (!context.session) return "local";
  return context.owner;
}

Result<Owner> SessionOwners::current_owner(sqlite3* db) { return context_owner(TRY(read_session(db))); }

}  // namespace quilo
