// SPDX-License-Identifier: MIT
#include "diagnostics/last_error.h"

#include <algorithm>
#include <array>

#include "core/poison_on_unwind.h"

namespace quilo {

namespace {

// The codes the diagnostics report names as they are. Anything else is kept
// as "unknown_error", so a report never carries free text.
constexpr std::array<std::string_view, 33> known_codes = {
    "storage_error", "session_expired", "guest_unavailable", "gateway_unavailable", "daily_limit", "period_missing",
    "budget_limit", "access_denied", "input_too_long", "invalid_input", "provider_unavailable", "busy",
    "keychain_authorization", "missing_key", "keychain_error", "invalid_key", "timeout", "network_error",
    "incomplete", "invalid_endpoint", "unknown_profile", "rate_limited", "provider_error", "apple_unavailable",
    "apple_language", "apple_failed", "permission_denied", "permission_requested", "extract_failed", "no_text",
    "capture_failed", "no_selection", "empty_clipboard",
};

// This is an exact, case-sensitive linear match over the table, and it returns a view of the table
// entry or of the literal, both static.
std::string_view kept_code(std::string_view code) {
  auto known = std::ranges::find(known_codes, code);
  return known == known_codes.end() ? "unknown_error" : *known;
}

}  // namespace

void LastError::record(std::string_view code) {
  // The check runs before the lock is taken, so a cancellation leaves the previous code in place.
  if (code == "cancelled") return;
  std::lock_guard lock(mutex_);
  // Once the slot is marked unusable, records are dropped silently.
  if (poisoned_) return;
  // The guard is set up before the write, so a failure during the assignment is meant to leave the
  // slot unusable, as the header describes.
  PoisonOnUnwind guard(poisoned_);
  code_ = kept_code(code);
}

Result<std::optional<std::string>> LastError::read() {
  std::lock_guard lock(mutex_);
  // copy_diagnostics passes this "busy" on as its own failure.
  if (poisoned_) return fail("busy", "last-error slot poisoned");
  PoisonOnUnwind guard(poisoned_);
  // The caller gets a copy of the optional, so the stored code can change afterwards without
  // affecting it.
  return code_;
}

}  // namespace quilo
