// SPDX-License-Identifier: MIT
// The dictionary that tools/dictionary built, read as the program reads it:
// words, pronunciations and forms come out of the open data as they should.
// Usage: built_dictionary_test RESOURCES_DIR
#include <gtest/gtest.h>

#include "speech/dictionary.h"
#include "speech/language_detector.h"

namespace quilo {
namespace {

// main sets this once from its argument before any test runs, and every test reads the dictionary
// under it.
std::filesystem::path resources;

// Opens the dictionary anew on each call and looks up word; a read error fails the test and, like
// a word with no entry, yields a null Json, so callers check is_null.
Json entry_of(std::string_view word) {
  auto entry = LocalDictionary(dictionary_file(resources)).entry(word);
  if (!entry) ADD_FAILURE() << word << ": " << entry.error().message;
  // The outer check is whether the lookup succeeded and the inner one whether the word has an
  // entry.
  return entry && *entry ? **entry : Json();
}

bool has_form(const Json& entry, std::string_view form) {
  for (const auto& f : entry["forms"]) {
    if (f == form) return true;
  }
  return false;
}

// The lookup of "Run" with a capital letter still finds the entry for run.
TEST(BuiltDictionary, WordsCarrySensesPronunciationsAndForms) {
  Json run = entry_of("Run");
  ASSERT_FALSE(run.is_null());
  EXPECT_EQ(run["senses"][0]["partOfSpeech"], "v.") << "the verb is what 'run' mostly is";
  EXPECT_EQ(run["ukIpa"], "rʌn");
  EXPECT_EQ(run["usIpa"], "rʌn");
  for (const char* form : {"ran", "running", "runs"}) EXPECT_TRUE(has_form(run, form)) << form;
  // No regular -ed form is added for an irregular verb, so runned must be absent.
  EXPECT_FALSE(has_form(run, "runned"));

  Json hello = entry_of("hello");
  EXPECT_EQ(hello["ukIpa"], "həˈləʊ");
  EXPECT_NE(hello["usIpa"].get<std::string>().find("həˈloʊ"), std::string::npos);
  EXPECT_EQ(hello["senses"][0]["definition"], "an expression of greeting");

  EXPECT_TRUE(has_form(entry_of("mouse"), "mice"));
  Json good = entry_of("good");
  for (const char* form : {"better", "best"}) EXPECT_TRUE(has_form(good, form)) << form;
  EXPECT_TRUE(has_form(entry_of("city"), "cities"));
  EXPECT_TRUE(has_form(entry_of("stop"), "stopped"));
}

// Words joined by a hyphen or an apostrophe have entries; a lemma with a space has none.
TEST(BuiltDictionary, HyphensAndApostrophesAreWordsMultiWordLemmasAreNot) {
  EXPECT_FALSE(entry_of("well-being").is_null());
  EXPECT_FALSE(entry_of("o'clock").is_null());
  EXPECT_TRUE(entry_of("ice cream").is_null());
}

// The detector accepts short words as English through the dictionary even with punctuation
// attached, as in "Go!", and gives nullopt for an unknown two-letter string.
TEST(BuiltDictionary, ShortWordsAreEnglishThroughIt) {
  LocalDictionary dictionary(dictionary_file(resources));
  LanguageDetector detector(dictionary);
  EXPECT_EQ(detector.detect("ox"), std::optional<std::string>("en"));
  EXPECT_EQ(detector.detect("Go!"), std::optional<std::string>("en"));
  EXPECT_EQ(detector.detect("xq"), std::nullopt);
}

}  // namespace
}  // namespace quilo

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  // InitGoogleTest has already removed gtest's own flags from argv, so a count of 2 means exactly
  // one argument is left, the resources directory; otherwise the program exits with code 2.
  if (argc != 2) {
    std::fprintf(stderr, "usage: built_dictionary_test RESOURCES_DIR\n");
    return 2;
  }
  quilo::resources = argv[1];
  return RUN_ALL_TESTS();
}
