// SPDX-License-Identifier: MIT
// The desktop's way of opening an address in the user's browser.
#pragma once

#include <string>

#include "core/result.h"

namespace quilo {

class AddressOpener {
 public:
  virtual ~AddressOpener() = default;
  // Asks the desktop to open `address` in the default browser; an error
  // when the desktop refuses or cannot be reached. Main thread.
  virtual Result<void> open_address(const std::string& address) = 0;
};

}  // namespace quilo
