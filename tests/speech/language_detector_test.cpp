// SPDX-License-Identifier: MIT
#include "speech/language_detector.h"

#include <gtest/gtest.h>

#include "dictionary_fixture.h"

namespace quilo {
namespace {

using test::DictionaryFile;

// "ox" and "hello" are words; "ab1" is a key no real word has, there to show
// that a text with a digit never reaches the dictionary.
const DictionaryFile& words() {
  // "serene" is a word the recogniser alone misnames, and "don't" keeps its apostrophe inside the
  // key.
  static const DictionaryFile file({{"ox", R"({"senses":[["n.","a bovine"]]})"},
                                    {"hello", R"({"senses":[["n.","a greeting"]]})"},
                                    {"serene", R"({"senses":[["adj.","calm"]]})"},
                                    {"don't", R"({"senses":[]})"},
                                    {"ab1", R"({"senses":[]})"}});
  return file;
}

// Each test builds a fresh dictionary and detector over the shared file. The detector is declared
// after the dictionary because members are initialised in declaration order and the detector is
// built from it.
struct DetectorTest : ::testing::Test {
  LocalDictionary dictionary{words().path()};
  LanguageDetector detector{dictionary};
};

TEST_F(DetectorTest, NamesTheLanguageOfSentencesAndShortTexts) {
  struct Case { std::string_view text, tag; };
  for (auto c : {
           // The first two cases differ only in simplified versus traditional characters. The last
           // case shows that ASCII and U+3000 whitespace around a sentence do not change the
           // answer.
           Case{"今天天气很好，我们去公园散步吧。", "zh-Hans"},
           Case{"今天天氣很好，我們去公園散步吧。", "zh-Hant"},
           Case{"中国人", "zh-Hans"},
           Case{"語言學", "zh-Hant"},
           Case{"你好世界", "zh-Hans"},  // characters both scripts share
           Case{"今日はいい天気ですね。散歩に行きましょう。", "ja"},
           Case{"ありがとう", "ja"},
           Case{"오늘은 날씨가 좋네요. 산책하러 갑시다.", "ko"},
           Case{"감사합니다", "ko"},
           Case{"The weather is nice today, let's go for a walk.", "en"},
           Case{"Bonjour tout le monde, comment allez-vous aujourd'hui ?", "fr"},
           Case{"Привет мир", "ru"},
           Case{"  \u3000The weather is nice today, let's go for a walk.\n", "en"},
       }) {
    EXPECT_EQ(detector.detect(c.text), std::optional<std::string>(c.tag)) << c.text;
  }
}

TEST_F(DetectorTest, AnswersNothingWithoutAClearLanguage) {
  using namespace std::string_view_literals;
  // The sv literals keep the full length, so "hello\0world" still carries its NUL. The cases are a
  // mix of two languages, digits only, and a letter string that is no word, and each one gives
  // nullopt.
  for (std::string_view text : {""sv, " \t\n"sv, "Hello 你好世界 world, 你们好吗"sv, "hello\0world"sv, "12345"sv,
                                "zzyzx"sv}) {
    EXPECT_EQ(detector.detect(text), std::nullopt) << text;
  }
}

// A single word too short or too unclear for the recogniser is trimmed of ASCII punctuation,
// lowered, and looked up. If the word is found, the answer is "en".
TEST_F(DetectorTest, SingleWordsAreAskedOfTheDictionary) {
  struct Case { std::string_view text; std::optional<std::string> tag; };
  for (const auto& c : {
           Case{"ox", "en"},         // too short for the recogniser
           Case{"qx", std::nullopt},  // too short, and no word
           Case{" OX ", "en"},
           Case{"hello", "en"},
           Case{"Serene.", "en"},    // CLD2 alone calls it Danish
           Case{"ox!", "en"},
           Case{"\"hello\"", "en"},
           Case{"(don't)", "en"},
           Case{"“hello”", std::nullopt},  // typographic quotes are not ASCII punctuation
           Case{"ab1", std::nullopt},      // a digit: never looked up
       }) {
    EXPECT_EQ(detector.detect(c.text), c.tag) << c.text;
  }
}

// When the dictionary file is missing, the single-word fallback gives nullopt instead of an error.
// Text the recogniser settles on its own is still tagged.
TEST_F(DetectorTest, AnUnreadableDictionaryOnlyMeansNoAnswer) {
  LocalDictionary missing(words().resources() / "nowhere.sqlite");
  LanguageDetector without(missing);
  EXPECT_EQ(without.detect("ox"), std::nullopt);
  EXPECT_EQ(without.detect("今天天气很好"), std::optional<std::string>("zh-Hans"));
}

// fallback_word strips ASCII punctuation only at the ends, so an inner hyphen survives while the
// outer apostrophes of "'tis'" go. Inner whitespace, a non-ASCII letter, nothing left after
// stripping, or a NUL each give nullopt.
TEST(FallbackWord, StripsAsciiPunctuationAndKeepsWordShapes) {
  struct Case { std::string_view text; std::optional<std::string_view> word; };
  for (const auto& c : {
           Case{"...well-being?!", "well-being"},
           Case{"'tis'", "tis"},
           Case{"e-mail", "e-mail"},
           Case{"two words", std::nullopt},
           Case{"café", std::nullopt},
           Case{"!!!", std::nullopt},
           Case{std::string_view("a\0b", 3), std::nullopt},
       }) {
    EXPECT_EQ(fallback_word(c.text), c.word) << c.text;
  }
  // 64 characters is the longest word accepted, and 65 is refused.
  EXPECT_TRUE(fallback_word(std::string(64, 'a')));
  EXPECT_FALSE(fallback_word(std::string(65, 'a')));
}

}  // namespace
}  // namespace quilo
