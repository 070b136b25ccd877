// SPDX-License-Identifier: MIT
// The statistical language recogniser: CLD2 (Apache-2.0), with its codes
// mapped to the tags the page uses ("zh-Hans", "zh-Hant", "he", …).
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace quilo {

struct Recognition {
  std::string tag;     // the dominant language's tag
  double probability;  // the share of the text CLD2 gives it, 0 to 1
};

// The dominant language of `text` (UTF-8), or nullopt when CLD2 cannot name
// one with confidence (too little text, invalid UTF-8, a script it only
// knows as a script).
std::optional<Recognition> recognize_with_cld2(std::string_view text);

}  // namespace quilo
