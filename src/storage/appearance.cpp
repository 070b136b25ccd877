// SPDX-License-Identifier: MIT
#include "storage/appearance.h"

namespace quilo {

// Any other string, and any value that is not a string, follows the system.
Theme appearance_theme(const Json& value) {
  if (value == "light") return Theme::light;
  if (value == "dark") return Theme::dark;
  return Theme::follow_system;
}

}  // namespace quilo
