// SPDX-License-Identifier: MIT
// Which translation services may be chosen. The official gateway always may;
// system translation only where the device offers it; personal profiles only
// when stored. Filled in by the modules that own those services.
#pragma once

#include <string_view>

#include "core/result.h"

namespace quilo {

class ServiceCatalog {
 public:
  virtual ~ServiceCatalog() = default;
  // Whether on-device system translation can run here.
  virtual bool apple_available() = 0;
  // Nothing when `service` ("official", "apple" or a profile id) may be
  // chosen; "apple_unavailable" or the profile error otherwise.
  virtual Result<void> validate_service(std::string_view service) = 0;
};

}  // namespace quilo
