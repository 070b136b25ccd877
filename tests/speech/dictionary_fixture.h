// SPDX-License-Identifier: MIT
// A small dictionary file in the builder's format, written by a test.
#pragma once

#include <sqlite3.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "speech/dictionary.h"
#include "support/temp_dir.h"

namespace quilo::test {

// DictionaryFile writes a SQLite dictionary at the path dictionary_file gives for its own temp
// directory. The constructor inserts every row before it returns, so a LocalDictionary opened
// afterwards sees them all.
class DictionaryFile {
 public:
  // Rows of (word, data) in table `entries`.
  explicit DictionaryFile(const std::vector<std::pair<std::string, std::string>>& rows) {
    // The dictionary path can sit in a subdirectory of the temp directory, so its parent has to
    // exist before sqlite3_open can create the file there.
    std::filesystem::create_directories(path().parent_path());
    sqlite3* db = nullptr;
    sqlite3_open(path().c_str(), &db);
    // word is the primary key, so a second row with the same word fails its insert and the first
    // row stays.
    sqlite3_exec(db, "CREATE TABLE entries(word TEXT PRIMARY KEY, data TEXT NOT NULL) WITHOUT ROWID", nullptr,
                 nullptr, nullptr);
    for (const auto& [word, data] : rows) {
      sqlite3_stmt* insert = nullptr;
      sqlite3_prepare_v2(db, "INSERT INTO entries VALUES(?1, ?2)", -1, &insert, nullptr);
      // SQLITE_TRANSIENT has SQLite copy the text at bind time, so the binding does not depend on
      // the strings outliving the statement.
      sqlite3_bind_text(insert, 1, word.c_str(), -1, SQLITE_TRANSIENT);
      sqlite3_bind_text(insert, 2, data.c_str(), -1, SQLITE_TRANSIENT);
      sqlite3_step(insert);
      sqlite3_finalize(insert);
    }
    sqlite3_close(db);
  }

  std::filesystem::path resources() const { return dir_.path(); }
  // resources() is the temp directory itself, where tests can place other files; path() is derived
  // from it on each call.
  std::filesystem::path path() const { return dictionary_file(dir_.path()); }

 private:
  TempDir dir_;
};

}  // namespace quilo::test
