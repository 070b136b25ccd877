// SPDX-License-Identifier: MIT
#include "windows/preference_tab.h"

#include <algorithm>
#include <array>

namespace quilo {

std::string normalise_preference_tab(std::string_view name) {
  static constexpr std::array<std::string_view, 9> tabs{"general", "services", "language", "capture", "account",
                                                         "favorite", "recent", "permissions", "about"};
  // The alias "library" is checked before the lookup; any other unknown name, the empty one
  // included, opens "general", so the result is always one of the nine tabs.
  if (name == "library") return "favorite";
  return std::string(std::ranges::find(tabs, name) != tabs.end() ? name : "general");
}

}  // namespace quilo
