// SPDX-License-Identifier: MIT
// The user's preferences record (selection shortcut and language choices),
// stored as one JSON object under "preferences".
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "core/json.h"
#include "core/result.h"

namespace quilo {

struct Preferences {
  std::string shortcut = "Alt+Shift+KeyT";
  std::string first_language = "zh-Hans";
  std::string second_language = "ja";
  std::vector<std::string> frequent_languages = {"zh-Hans", "ja", "en"};
  std::string target_mode = "last_manual";  // "last_manual" or "automatic", stored as given
  std::optional<std::string> last_manual_target = "zh-Hans";
  bool operator==(const Preferences&) const = default;
};

// Reads a record: the first five members required, "lastManualTarget" may be
// missing or null, unknown members and wrong types rejected ("invalid_input").
// Values are not judged here.
Result<Preferences> decode_preferences(const Json& object);
// The record's compact JSON text, members in their fixed order.
std::string encode_preferences(const Preferences& preferences);

}  // namespace quilo
