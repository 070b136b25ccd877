// SPDX-License-Identifier: MIT
// The tabs of the preferences window.
#pragma once

#include <string>
#include <string_view>

namespace quilo {

// The tab the preferences window shows for `name`: a known tab as is,
// "library" as "favorite", anything else as "general".
std::string normalise_preference_tab(std::string_view name);

}  // namespace quilo
