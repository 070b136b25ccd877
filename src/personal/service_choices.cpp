// SPDX-License-Identifier: MIT
#include "personal/service_choices.h"

#include "personal/profile_store.h"

namespace quilo {

// Delegates each time, so the answer follows the on-device service's current state.
bool ServiceChoices::apple_available() { return apple_.available(); }

Result<void> ServiceChoices::validate_service(std::string_view service) {
  // Fixed names are matched before profiles, so a profile whose id is "official" or "apple" never
  // reaches the profile lookup.
  if (service == "official") return {};
  if (service == "apple") return apple_.available() ? Result<void>() : fail("apple_unavailable");
  TRY(profile_for(store_, service));
  return {};
}

}  // namespace quilo
