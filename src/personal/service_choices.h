// SPDX-License-Identifier: MIT
// The services a user may choose in the preferences: the official gateway
// always, on-device translation when it can run here, and every stored
// personal profile (the built-in "personal" one included).
#pragma once

#include "apple/apple_translation.h"
#include "storage/services.h"
#include "storage/store.h"

namespace quilo {

class ServiceChoices final : public ServiceCatalog {
 public:
  // Both must outlive this object.
  ServiceChoices(Store& store, const AppleTranslation& apple) : store_(store), apple_(apple) {}

  bool apple_available() override;
  // "official" passes; "apple" passes when available, else
  // "apple_unavailable"; anything else must be a profile id (profile_for's
  // error otherwise).
  Result<void> validate_service(std::string_view service) override;

 private:
  Store& store_;
  const AppleTranslation& apple_;
};

}  // namespace quilo
