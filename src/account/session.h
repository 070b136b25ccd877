// SPDX-License-Identifier: MIT
// The official-service session as stored in the settings table: the
// encrypted account token, the library owner it belongs to, and the guest
// epoch that changes at every sign-out. Read together so they agree.
#pragma once

#include <sqlite3.h>

#include <optional>
#include <string>

#include "core/result.h"
#include "storage/owner.h"
#include "storage/store.h"

namespace quilo {

struct SessionContext {
  std::optional<std::string> session;      // "official_session_v1"
  std::optional<std::string> owner;        // "official_session_owner_v1"
  std::optional<std::string> guest_epoch;  // "official_guest_epoch_v1"
};

// Two contexts are the same session when session and guest epoch agree; the
// owner may be confirmed meanwhile without that counting as a change.
bool same_session(const SessionContext& a, const SessionContext& b);

// Reads the context on a connection whose Store lock the caller holds.
Result<SessionContext> read_session(sqlite3* locked_connection);
// Takes the lock and reads the context.
Result<SessionContext> session_context(Store& store);

// Whose library applies: "local" without a session, else the stored owner,
// which is nullopt until the account is confirmed.
Owner context_owner(const SessionContext& context);

// The owner for the library and the options, read from the stored session.
class SessionOwners final : public OwnerSource {
 public:
  Result<Owner> current_owner(sqlite3* locked_connection) override;
};

}  // namespace quilo
