// SPDX-License-Identifier: MIT
// The desktop's Secret Service (GNOME Keyring, KeePassXC, ...) through
// libsecret: generic secrets with the attributes "service" and "account",
// in the default collection. Safe from any thread. Every call ends within a
// time limit: a service that never answers (or waits for ever on a locked
// keyring) has its call cancelled, so no worker stays stuck on it.
#pragma once

#include <chrono>

#include "core/clock.h"
#include "personal/secret_store.h"

namespace quilo {

class SecretServiceStore final : public SecretStore {
 public:
  // The limit, as long as a read is waited for.
  static constexpr std::chrono::seconds kCallLimit{30};

  // `clock` times each call and must outlive the store. A call cut off by
  // its limit fails with "keychain_error", a read with "keychain_authorization".
  explicit SecretServiceStore(const Clock& clock, Clock::Duration limit = kCallLimit) : clock_(clock), limit_(limit) {}

  Result<void> store(std::string_view service, std::string_view secret) override;
  Result<std::string> read(std::string_view service) override;
  Result<void> remove(std::string_view service) override;

 private:
  const Clock& clock_;
  Clock::Duration limit_;
};

}  // namespace quilo
