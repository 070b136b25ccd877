// SPDX-License-Identifier: MIT
#include "speech/dictionary.h"

#include "core/unicode_text.h"
#include "storage/sqlite.h"

namespace quilo {

namespace {

// Exactly the data tools/dictionary builds from, and their licences: naming
// any other data set here would credit people whose work we do not ship.
constexpr std::string_view kSource = "Princeton WordNet 3.1 · CMUdict · eSpeak NG (en-gb-x-rp)";
constexpr std::string_view kLicense = "WordNet 3.1 License / BSD-2-Clause (CMUdict) / GPL-3.0-or-later (eSpeak NG)";

// Every failure in this file carries the code "dictionary_error", with a message naming what was
// wrong.
Error dictionary_error(std::string message) { return Error{"dictionary_error", std::move(message)}; }

// One record field that must be an array of strings; a missing one is empty.
Result<std::vector<std::string>> strings(const Json& record, const char* field) {
  // An absent field gives an empty vector. A present field that is not an array, or that holds any
  // non-string, fails the whole entry.
  std::vector<std::string> values;
  if (!record.contains(field)) return values;
  const Json& array = record[field];
  if (!array.is_array()) return fail(dictionary_error(std::string(field) + " is not an array"));
  for (const Json& value : array) {
    if (!value.is_string()) return fail(dictionary_error(std::string(field) + " holds a non-string"));
    values.push_back(value.get<std::string>());
  }
  return values;
}

// No variants gives JSON null, not an empty string. ["a", "b"] gives "a · b".
Json joined_ipa(const std::vector<std::string>& variants) {
  if (variants.empty()) return nullptr;
  std::string text;
  for (const auto& variant : variants) {
    if (!text.empty()) text += " · ";
    text += variant;
  }
  return text;
}

// A record must be a JSON object, and "senses" is optional. Each sense must be a two-string array
// [part of speech, definition], which is turned into an object. Any malformed piece fails the
// entry instead of being dropped.
Result<Json> entry_from_record(std::string_view data) {
  auto record = parse_json(data);
  if (!record || !record->is_object()) return fail(dictionary_error("record is not a JSON object"));
  Json senses = Json::array();
  if (record->contains("senses")) {
    const Json& pairs = (*record)["senses"];
    if (!pairs.is_array()) return fail(dictionary_error("senses is not an array"));
    for (const Json& pair : pairs) {
      if (!pair.is_array() || pair.size() != 2 || !pair[0].is_string() || !pair[1].is_string()) {
        return fail(dictionary_error("a sense is not a pair of strings"));
      }
      senses.push_back({{"partOfSpeech", pair[0]}, {"definition", pair[1]}});
    }
  }
  return Json{{"senses", std::move(senses)},
              {"ukIpa", joined_ipa(TRY(strings(*record, "uk")))},
              {"usIpa", joined_ipa(TRY(strings(*record, "us")))},
              {"forms", TRY(strings(*record, "forms"))},
              {"source", kSource},
              {"license", kLicense}};
}

}  // namespace

std::filesystem::path dictionary_file(const std::filesystem::path& resources_dir) {
  return resources_dir / "dictionary" / "oewn.sqlite";
}

// " Serene " gives "serene". Only bytes A–Z are lowered, so in "Élan" the "É" stays as it is and
// only "lan" is already lower case.
std::string dictionary_key(std::string_view word) {
  std::string key(trim_white_space(word));
  for (char& c : key) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return key;
}

Result<std::optional<Json>> LocalDictionary::entry(std::string_view word) const {
  sqlite3* raw = nullptr;
  // sqlite3_open_v2 can hand back a handle even when opening fails. Its message is used when there
  // is one.
  int opened = sqlite3_open_v2(file_.c_str(), &raw, SQLITE_OPEN_READONLY, nullptr);
  SqliteHandle db(raw);
  if (opened != SQLITE_OK) return fail(dictionary_error(raw ? sqlite3_errmsg(raw) : "cannot open the dictionary"));

  auto statement = Statement::prepare(db.get(), "SELECT data FROM entries WHERE word=?1");
  if (!statement) return fail(dictionary_error(statement.error().message));
  if (auto bound = statement->bind(1, dictionary_key(word)); !bound) return fail(dictionary_error(bound.error().message));
  auto row = statement->step();
  if (!row) return fail(dictionary_error(row.error().message));
  // No row means the word is absent. This is nullopt, not an error. Only the first matching row is
  // read.
  if (!*row) return std::nullopt;
  return std::optional<Json>(TRY(entry_from_record(statement->text(0))));
}

}  // namespace quilo
