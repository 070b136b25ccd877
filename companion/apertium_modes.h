// SPDX-License-Identifier: MIT
// Which installed Apertium mode serves a language pair of the page. Apertium
// names a direction after its two languages, with two- or three-letter
// codes ("eng-spa", "fr-es"); variants carry a suffix ("spa-eng_US").
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace quilo::companion {

// The mode that translates `source` into `target` (the page's language
// codes), chosen among `installed` (what `apertium -l` prints: one mode per
// line, indented); nullopt when none does. Only plain two-language modes
// count: variants and the debugging modes are never chosen.
std::optional<std::string> choose_mode(std::string_view source, std::string_view target, std::string_view installed);

}  // namespace quilo::companion
