// SPDX-License-Identifier: MIT
// The one input of quilo-translation: {"source", "target", "text"} as JSON on
// standard input, all three strings and required.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace quilo::companion {

struct TranslationRequest {
  std::string text;
  std::string source;  // the page's language codes, such as "en" or "zh-Hans"
  std::string target;
};

// The request in `json`, or nullopt when it is not an object holding the
// three members as strings (other members are ignored).
std::optional<TranslationRequest> decode_request(std::string_view json);

}  // namespace quilo::companion
