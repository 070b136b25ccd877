// SPDX-License-Identifier: MIT
// The desktop's Secret Service (GNOME Keyring, KeePassXC, ...) through
// libsecret: generic secrets with the attributes "service" and "account",
// in the default collection. Safe from any thread.
#pragma once

#include "personal/secret_store.h"

namespace quilo {

class SecretServiceStore final : public SecretStore {
 public:
  Result<void> store(std::string_view service, std::string_view secret) override;
  Result<std::string> read(std::string_view service) override;
  Result<void> remove(std::string_view service) override;
};

}  // namespace quilo
