// SPDX-License-Identifier: MIT
#include "storage/preferences.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace quilo {

namespace {

// The only member names decode accepts; any other key fails before values are read.
constexpr std::array<std::string_view, 6> members = {"shortcut",          "firstLanguage", "secondLanguage",
                                                     "frequentLanguages", "targetMode",    "lastManualTarget"};

// A missing or non-string member fails with its key as the detail, e.g. "targetMode".
Result<std::string> required_text(const Json& object, std::string_view key) {
  auto it = object.find(key);
  if (it == object.end() || !it->is_string()) return fail("invalid_input", std::string(key));
  return it->get<std::string>();
}

}  // namespace

Result<Preferences> decode_preferences(const Json& object) {
  if (!object.is_object()) return fail("invalid_input", "not an object");
  // Unknown keys are checked first, so {"shortcut":"x","theme":1} fails as "unknown member theme"
  // even though required members are missing.
  for (const auto& [key, value] : object.items()) {
    if (std::ranges::find(members, key) == members.end()) return fail("invalid_input", "unknown member " + key);
  }
  // The record starts from the defaults, so every member must be overwritten or reset below.
  Preferences record;
  record.shortcut = TRY(required_text(object, "shortcut"));
  record.first_language = TRY(required_text(object, "firstLanguage"));
  record.second_language = TRY(required_text(object, "secondLanguage"));
  record.target_mode = TRY(required_text(object, "targetMode"));

  auto frequent = object.find("frequentLanguages");
  if (frequent == object.end() || !frequent->is_array()) return fail("invalid_input", "frequentLanguages");
  // Without this clear the default list "zh-Hans", "ja", "en" would be kept in front of the
  // decoded languages.
  record.frequent_languages.clear();
  for (const Json& language : *frequent) {
    if (!language.is_string()) return fail("invalid_input", "frequentLanguages");
    record.frequent_languages.push_back(language.get<std::string>());
  }

  // Reset first so that a missing member yields no target instead of the default "zh-Hans";
  // missing and null both decode to nullopt.
  record.last_manual_target.reset();
  if (auto target = object.find("lastManualTarget"); target != object.end() && !target->is_null()) {
    if (!target->is_string()) return fail("invalid_input", "lastManualTarget");
    record.last_manual_target = target->get<std::string>();
  }
  return record;
}

// Members are written in the order of `members`, and an absent target is written as null, so
// decoding the text gives back an equal record.
std::string encode_preferences(const Preferences& record) {
  OrderedJson object;
  object["shortcut"] = record.shortcut;
  object["firstLanguage"] = record.first_language;
  object["secondLanguage"] = record.second_language;
  object["frequentLanguages"] = record.frequent_languages;
  object["targetMode"] = record.target_mode;
  object["lastManualTarget"] = record.last_manual_target ? OrderedJson(*record.last_manual_target) : OrderedJson();
  return dump_json(object);
}

}  // namespace quilo
