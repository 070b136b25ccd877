// SPDX-License-Identifier: MIT
#include "storage/owner.h"

namespace quilo {

// Lenient reads with no expected owner act for the current one; a strict caller must name it, so
// current "local" with expected "account:7" fails.
Result<std::string> require_owner(const Owner& current, const std::optional<std::string>& expected, bool strict) {
  if (!current) return fail("account_sync_pending");
  if (!expected) {
    if (strict) return fail("account_changed");
    return *current;
  }
  if (*expected != *current) return fail("account_changed");
  return *current;
}

}  // namespace quilo
