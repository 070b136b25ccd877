// SPDX-License-Identifier: MIT
#include "account/session.h"

namespace quilo {

bool same_session(const SessionContext& a, const SessionContext& b) {
  return a.session == b.session && a.guest_epoch == b.guest_epoch;
}

Result<SessionContext> read_session(sqlite3* db) {
  auto query = TRY(Statement::prepare(db,
                                      "SELECT (SELECT value FROM settings WHERE name='official_session_v1'),"
                                      "(SELECT value FROM settings WHERE name='official_session_owner_v1'),"
                                      "(SELECT value FROM settings WHERE name='official_guest_epoch_v1')"));
  if (!TRY(query.step())) return fail(storage_error(db));
  auto column = [&](int i) { return query.is_null(i) ? std::nullopt : std::optional(query.text(i)); };
  return SessionContext{column(0), column(1), column(2)};
}

Result<SessionContext> session_context(Store& store) {
  return store.locked([](sqlite3* db) { return read_session(db); });
}

Owner context_owner(const SessionContext& context) {
  if (!context.session) return "local";
  return context.owner;
}

Result<Owner> SessionOwners::current_owner(sqlite3* db) { return context_owner(TRY(read_session(db))); }

}  // namespace quilo
