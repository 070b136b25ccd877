// SPDX-License-Identifier: MIT
// Where API keys live: one secret per service name, always for the account
// "quilo". Every call may block (the store may ask the user to unlock it),
// so callers run them on the blocking pool. Secrets are never logged.
#pragma once

#include <string>
#include <string_view>

#include "core/result.h"

namespace quilo {

class SecretStore {
 public:
  virtual ~SecretStore() = default;
  // Stores `secret` under `service`, replacing one already there;
  // "keychain_error" on any failure.
  virtual Result<void> store(std::string_view service, std::string_view secret) = 0;
  // The secret's bytes; "missing_key" when there is none, "keychain_error"
  // on any other failure.
  virtual Result<std::string> read(std::string_view service) = 0;
  // Removes the secret; "keychain_error" on failure, including when there
  // was none to remove.
  virtual Result<void> remove(std::string_view service) = 0;
};

}  // namespace quilo
