// SPDX-License-Identifier: MIT
#include "capture/line_script.h"

#include <gtest/gtest.h>

namespace quilo {
namespace {

// Kana anywhere in a line makes it Japanese, even among Han and Latin words; Han with no kana is
// Chinese; anything else is Latin, including a line of only full-width punctuation, an empty line
// and bytes that are not UTF-8.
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
  for (const Case& c : cases) EXPECT_EQ(line_script(c.text), c.script) << c.text;
}

TEST(LineScript, TraditionalWinsOnlyByTheMargin) {
  // The simplified reading scores 90, so the traditional one must reach at least 90 +
  // traditional_margin to win; an equal score or one point less keeps the simplified reading.
  LineReading simplified{"请在设置中", 90};
  struct Case {
    int traditional_confidence;
    bool traditional_wins;
  } cases[] = {{80, false}, {90, false}, {90 + traditional_margin - 1, false}, {90 + traditional_margin, true},
               {99, true}};
  for (const Case& c : cases) {
    LineReading traditional{"請在設置中", c.traditional_confidence};
    // simplified_or_traditional returns a reference to one of its two arguments, so the winner is
    // checked by address, not by text.
    EXPECT_EQ(&simplified_or_traditional(simplified, traditional) == &traditional, c.traditional_wins)
        << c.traditional_confidence;
  }
}

// likelier hands back one of its own arguments, compared by address; on equal confidence (85 and
// 85) the first argument wins, whatever the text.
TEST(LineScript, TheMoreConfidentReadingWinsAndTheFirstOnATie) {
  LineReading first{"Open the settings", 85}, better{"Open the settings.", 95}, same{"0pen", 85};
  EXPECT_EQ(&likelier(first, better), &better);
  EXPECT_EQ(&likelier(better, first), &better);
  EXPECT_EQ(&likelier(first, same), &first);
}

}  // namespace
}  // namespace quilo
