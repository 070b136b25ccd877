// SPDX-License-Identifier: MIT
#include "capture/reading/line_script.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

namespace quilo {
namespace {

// Kana anywhere in the line makes it Japanese, Han without kana makes it Chinese, and everything
// else is Latin, including a line of CJK punctuation alone, an empty line and bytes that are not
// UTF-8.
TEST(LineScript, KanaMakesJapaneseHanWithoutKanaChineseAnythingElseLatin) {
  struct Case {
    const char* text;
    LineScript script;
  } cases[] = {
      {"こんにちは、世界。", LineScript::japanese},
      {"設定から画面収録を許可", LineScript::japanese},
      {"カタカナ", LineScript::japanese},
      {"使用 Quilo 翻译 English 文本", LineScript::chinese},
      {"這是繁體中文的句子", LineScript::chinese},
      {"日本語", LineScript::chinese},  // Han alone: the Chinese models read it too
      {"The quick brown fox; 3.2", LineScript::latin},
      {"，。、", LineScript::latin},
      {"", LineScript::latin},
      {"\xff\xfe", LineScript::latin},  // not UTF-8: nothing recognisable
  };
  // The text is streamed after the check so that a failure names the line that went wrong.
  for (const Case& c : cases) EXPECT_EQ(line_script(c.text), c.script) << c.text;
}

// The Simplified reading stays at 90 throughout: Traditional must reach 90 + traditional_margin to
// win, so an equal score or one point short of the margin keeps Simplified.
TEST(LineScript, TraditionalWinsOnlyByTheMargin) {
  LineReading simplified{"请在设置中", 90};
  struct Case {
    int traditional_confidence;
    bool traditional_wins;
  } cases[] = {{80, false}, {90, false}, {90 + traditional_margin - 1, false}, {90 + traditional_margin, true},
               {99, true}};
  for (const Case& c : cases) {
    LineReading traditional{"請在設置中", c.traditional_confidence};
    // Addresses are compared, so the returned reference must be one of the two arguments
    // themselves.
    EXPECT_EQ(&simplified_or_traditional(simplified, traditional) == &traditional, c.traditional_wins)
        << c.traditional_confidence;
  }
}

TEST(LineScript, TheMoreConfidentReadingWinsAndTheFirstOnATie) {
  LineReading first{"Open the settings", 85}, better{"Open the settings.", 95}, same{"0pen", 85};
  EXPECT_EQ(&likelier(first, better), &better);
  EXPECT_EQ(&likelier(better, first), &better);
  // Both score 85, so the first argument wins even though its text differs from the other's.
  EXPECT_EQ(&likelier(first, same), &first);
}

// Readings of one line as the engines would give them, and which were asked for.
class GivenReadings : public LineModels {
 public:
  // A fake engine: every reading it can give is fixed up front, and it records which models were
  // actually read.
  GivenReadings(LineReading start, std::map<LineModel, LineReading> whole) : start_(std::move(start)), whole_(std::move(whole)) {}

  // The start is returned on every call and is not recorded in `asked`.
  LineReading japanese_start() override { return start_; }
  LineReading read(LineModel model) override {
    // `insert` reports false for a model already in the set, so reading the same model twice fails
    // the test.
    EXPECT_TRUE(asked.insert(model).second) << "read twice: " << static_cast<int>(model);
    // `at` throws for a model the case does not list, so a model read but not expected also fails.
    return whole_.at(model);
  }

  std::set<LineModel> asked;

 private:
  LineReading start_;
  std::map<LineModel, LineReading> whole_;
};

// In "Simplified within the margin", Traditional's 91 does not clear 89 by the margin, so
// Simplified stays. In "a half glyph read as kana", the stray パ sends the line to Japanese first.
// Its 33 is doubtful, so both Chinese models are read, and Simplified's 91 beats Traditional's 85.
// In "Japanese starting with Han", the Han-only start goes to the Chinese models first. Their 54
// and 47 are doubtful, so Japanese is read and wins with 92.
TEST(LineScript, EachLineIsReadByTheModelsItsStartCallsForAndTheOthersOnlyWhenThatReadingIsDoubtful) {
  using enum LineModel;
  struct Case {
    const char* name;
    LineReading start;
    std::map<LineModel, LineReading> whole;
    std::string expected;
    std::set<LineModel> asked;
  } cases[] = {
      {"kana", {"設定から", 60}, {{japanese, {"設定から画面", 93}}}, "設定から画面", {japanese}},
      {"sure Simplified", {"遺在遂買", 35}, {{simplified, {"请在设置中", 95}}}, "请在设置中", {simplified}},
      {"Traditional by the margin",
       {"請在設定", 70},
       {{simplified, {"请在设定中", 65}}, {traditional, {"請在設定中", 92}}},
       "請在設定中",
       {simplified, traditional}},
      {"Simplified within the margin",
       {"今天天気", 60},
       {{simplified, {"今天天气", 89}}, {traditional, {"今天天氣", 91}}},
       "今天天气",
       {simplified, traditional}},
      {"Japanese starting with Han",
       {"日本語", 50},
       {{simplified, {"日本语四示", 54}}, {traditional, {"日本語另元", 47}}, {japanese, {"日本語のテキスト", 92}}},
       "日本語のテキスト",
       {simplified, traditional, japanese}},
      {"Latin", {"The quick", 85}, {{english, {"The quick brown fox", 95}}}, "The quick brown fox", {english}},
      {"Chinese starting with Latin letters",
       {"Quilo is", 70},
       {{english, {"Quilo iF English xa", 54}}, {japanese, {"Quilo 翻天 English", 72}}, {simplified, {"Quilo 翻译 English", 92}}},
       "Quilo 翻译 English",
       {english, japanese, simplified}},
      {"a half glyph read as kana",
       {"適在矢中打パ", 40},
       {{japanese, {"適在和送買中", 33}}, {simplified, {"请在设置中打开", 91}}, {traditional, {"請在設置中打開", 85}}},
       "请在设置中打开",
       {japanese, simplified, traditional}},
  };
  for (Case& c : cases) {
    // A fresh fake for each case, so `asked` starts empty.
    GivenReadings readings(c.start, c.whole);
    EXPECT_EQ(read_in_its_script(readings).text, c.expected) << c.name;
    // Sets are compared, so the order in which models were read is not checked.
    EXPECT_EQ(readings.asked, c.asked) << c.name;
  }
}

}  // namespace
}  // namespace quilo
