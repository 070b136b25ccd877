// SPDX-License-Identifier: MIT
// Binding of the global shortcut that translates the selected text; saving
// preferences rebinds it when it changes.
#pragma once

#include <string_view>

#include "core/result.h"

namespace quilo {

class SelectionShortcut {
 public:
  virtual ~SelectionShortcut() = default;
  // Registers `shortcut` as the selection shortcut, replacing the old one;
  // "invalid_shortcut" or "shortcut_conflict" on failure, the old binding kept.
  virtual Result<void> bind(std::string_view shortcut) = 0;
};

}  // namespace quilo
