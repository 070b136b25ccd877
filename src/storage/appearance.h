// SPDX-License-Identifier: MIT
// The application's appearance, chosen by the "appearance" option.
#pragma once

#include "core/json.h"

namespace quilo {

enum class Theme { light, dark, follow_system };

// The string "light" gives light, "dark" dark, any other value follows the system.
Theme appearance_theme(const Json& value);

// The shell's side: switches every window's scheme at once.
class ThemeTarget {
 public:
  virtual ~ThemeTarget() = default;
  virtual void apply_theme(Theme theme) = 0;
};

}  // namespace quilo
