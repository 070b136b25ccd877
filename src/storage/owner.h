// SPDX-License-Identifier: MIT
// Whose library and "remember" option apply: "local" without an official
// account session, "account:<user id>" for a signed-in account, or not yet
// known (nullopt) while the session's owner is unconfirmed.
#pragma once

#include <sqlite3.h>

#include <optional>
#include <string>

#include "core/result.h"

namespace quilo {

using Owner = std::optional<std::string>;

// Reads the current owner on a connection whose Store lock the caller holds,
// so that the owner and the rows read next belong together.
class OwnerSource {
 public:
  virtual ~OwnerSource() = default;
  virtual Result<Owner> current_owner(sqlite3* locked_connection) = 0;
};

// The owner to act for: an unknown owner is "account_sync_pending"; in strict
// mode `expected` must be given and equal the owner, otherwise a given
// `expected` must still match ("account_changed").
Result<std::string> require_owner(const Owner& current, const std::optional<std::string>& expected, bool strict);

}  // namespace quilo
