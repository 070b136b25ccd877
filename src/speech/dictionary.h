// SPDX-License-Identifier: MIT
// The offline English dictionary: table `entries` (word, data) in
// dictionary/oewn.sqlite under the resources folder, built by tools/dictionary.
// The file is opened read-only for each lookup and closed after it, so a
// dictionary replaced on disk is seen at once and nothing stays open.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "core/json.h"
#include "core/result.h"

namespace quilo {

// Where the dictionary lives under a resources folder.
std::filesystem::path dictionary_file(const std::filesystem::path& resources_dir);

// The table's key for `word`: white space trimmed from both ends and ASCII
// A–Z lowered; every other character unchanged.
std::string dictionary_key(std::string_view word);

class LocalDictionary {
 public:
  explicit LocalDictionary(std::filesystem::path file) : file_(std::move(file)) {}

  // The entry for `word` as the page shows it: {"senses": [{"partOfSpeech",
  // "definition"}], "ukIpa", "usIpa" (variants joined by " · ", null when
  // none), "forms", "source", "license"}. nullopt when the word is not in the
  // table. "dictionary_error" when the file cannot be opened or read, or
  // holds a record that is not one.
  Result<std::optional<Json>> entry(std::string_view word) const;

 private:
  std::filesystem::path file_;
};

}  // namespace quilo
