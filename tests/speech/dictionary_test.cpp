// SPDX-License-Identifier: MIT
#include "speech/dictionary.h"

#include <gtest/gtest.h>

#include "dictionary_fixture.h"

namespace quilo {
namespace {

using test::DictionaryFile;

// A single file is shared by every test here; the static local builds it on first use. "run" has
// every field plus an extra key, "colour" has empty pronunciation lists, "bare" has no fields,
// "broken" has a sense with one item, and "notjson" is not JSON.
const DictionaryFile& words() {
  static const DictionaryFile file({
      {"run",
       R"({"senses":[["v.","move fast"],["n.","a short trip"]],"uk":["rʌn"],"us":["rʌn","rən"],)"
       R"("forms":["ran","running","runs"],"later":"ignored"})"},
      {"colour", R"({"senses":[["n.","a visual attribute"]],"uk":[],"us":[],"forms":[]})"},
      {"bare", R"({})"},
      {"broken", R"({"senses":[["n."]]})"},
      {"notjson", "run fast"},
  });
  return file;
}

// Whitespace at both ends is trimmed, including U+3000 and U+00A0, and only ASCII letters are
// lowered, so "ÉCOLE" becomes "École" with its É kept.
TEST(DictionaryKey, TrimsAndLowersOnlyAsciiLetters) {
  struct Case { std::string_view word, key; };
  for (auto c : {Case{"Run", "run"}, Case{"  HELLO\t\n", "hello"}, Case{"\u3000Tea\u00a0", "tea"},
                 Case{"ÉCOLE", "École"}, Case{"rock'N'Roll", "rock'n'roll"}}) {
    EXPECT_EQ(dictionary_key(c.word), c.key) << c.word;
  }
}

// entry answers a result that holds an optional entry: the first assert checks that the lookup did
// not fail, and the second checks that the word was found.
TEST(LocalDictionary, BuildsTheEntryFromTheRecord) {
  LocalDictionary dictionary(words().path());
  auto entry = dictionary.entry("run");
  ASSERT_TRUE(entry);
  ASSERT_TRUE(*entry);
  const Json& json = **entry;
  // Each [partOfSpeech, definition] pair becomes an object with those two keys, and the record's
  // order is kept.
  EXPECT_EQ(json["senses"], Json::parse(R"([{"partOfSpeech":"v.","definition":"move fast"},
                                            {"partOfSpeech":"n.","definition":"a short trip"}])"));
  EXPECT_EQ(json["ukIpa"], "rʌn");
  // A single UK pronunciation is given as it is, while the two US ones are joined with " · ".
  EXPECT_EQ(json["usIpa"], "rʌn · rən");
  EXPECT_EQ(json["forms"], Json::parse(R"(["ran","running","runs"])"));
  // The attribution names the data the builder really uses.
  for (const char* name : {"WordNet 3.1", "CMUdict", "eSpeak NG"}) {
    EXPECT_NE(json["source"].get<std::string>().find(name), std::string::npos) << name;
  }
  // A key the entry does not build from, here "later", is dropped instead of being copied through.
  EXPECT_FALSE(json.contains("later"));
}

// Each spelling is keyed the way dictionary_key keys it, so " Run " and "rUn" both reach the "run"
// row.
TEST(LocalDictionary, FindsCapitalsUnderTheLowerCaseKey) {
  LocalDictionary dictionary(words().path());
  for (std::string_view word : {"RUN", " Run ", "rUn"}) {
    auto entry = dictionary.entry(word);
    ASSERT_TRUE(entry && *entry) << word;
    EXPECT_EQ((**entry)["ukIpa"], "rʌn") << word;
  }
}

TEST(LocalDictionary, EmptyPronunciationsAndMissingFieldsGiveNullAndEmpty) {
  LocalDictionary dictionary(words().path());
  auto colour = dictionary.entry("colour");
  ASSERT_TRUE(colour && *colour);
  // An empty pronunciation list gives null, not an empty string.
  EXPECT_TRUE((**colour)["ukIpa"].is_null());
  EXPECT_TRUE((**colour)["usIpa"].is_null());
  auto bare = dictionary.entry("bare");
  ASSERT_TRUE(bare && *bare);
  // When "senses" and "forms" are missing from the record, they come out as empty arrays.
  EXPECT_EQ((**bare)["senses"], Json::array());
  EXPECT_EQ((**bare)["forms"], Json::array());
}

TEST(LocalDictionary, UnknownWordIsNoEntryNotAnError) {
  LocalDictionary dictionary(words().path());
  // "ru" is a prefix of "run" and still finds nothing, so lookups are exact. The empty word also
  // succeeds, with no entry.
  for (std::string_view word : {"walk", "", "ru"}) {
    auto entry = dictionary.entry(word);
    ASSERT_TRUE(entry) << word;
    EXPECT_FALSE(*entry) << word;
  }
}

// Four failing cases: a file that does not exist, a database without the entries table, a sense
// that lacks its definition, and a record that is not JSON. Each one ends as "dictionary_error"
// and never as a missing entry.
TEST(LocalDictionary, UnreadableDataIsDictionaryError) {
  test::TempDir empty;
  std::filesystem::create_directories(dictionary_file(empty.path()).parent_path());
  {
    sqlite3* db = nullptr;
    sqlite3_open(dictionary_file(empty.path()).c_str(), &db);  // a database without the table
    sqlite3_exec(db, "CREATE TABLE other(x)", nullptr, nullptr, nullptr);
    sqlite3_close(db);
  }
  struct Case { std::filesystem::path file; std::string_view word; };
  for (const auto& c : {Case{empty.path() / "missing.sqlite", "run"}, Case{dictionary_file(empty.path()), "run"},
                        Case{words().path(), "broken"}, Case{words().path(), "notjson"}}) {
    auto entry = LocalDictionary(c.file).entry(c.word);
    ASSERT_FALSE(entry) << c.file << " " << c.word;
    EXPECT_EQ(entry.error().code, "dictionary_error") << c.file << " " << c.word;
  }
  // The lookup on the missing path leaves no file behind, so opening the dictionary must not
  // create the database.
  EXPECT_FALSE(std::filesystem::exists(empty.path() / "missing.sqlite")) << "a lookup must not create the file";
}

}  // namespace
}  // namespace quilo
