// SPDX-License-Identifier: MIT
#include "core/unicode_text.h"

#include <gtest/gtest.h>

namespace quilo {
namespace {

using namespace std::string_view_literals;

TEST(UnicodeText, Utf8IsAcceptedOnlyWhenWellFormed) {
  for (std::string_view good : {""sv, "plain"sv, "译文"sv, "\xF0\x9F\x98\x80"sv, "\xEF\xBF\xBF"sv, "a\0b"sv,
                                "\xF4\x8F\xBF\xBF"sv}) {
    EXPECT_TRUE(is_valid_utf8(good)) << good;
  }
  // A stray continuation, overlong forms, a surrogate, beyond U+10FFFF,
  // truncated sequences, a byte UTF-8 never uses.
  for (std::string_view bad : {"\x80"sv, "\xC0\xAF"sv, "\xE0\x80\xAF"sv, "\xED\xA0\x80"sv, "\xF4\x90\x80\x80"sv,
                               "\xE8\xAF"sv, "\xFF"sv, "a\xE8"sv}) {
    EXPECT_FALSE(is_valid_utf8(bad)) << testing::PrintToString(bad);
  }
}

TEST(UnicodeText, CountsCodePointsAndAnIllFormedSequenceAsOne) {
  struct Case {
    std::string_view text;
    std::size_t count;
  } cases[] = {
      {"", 0},
      {"abc", 3},
      {"奇洛", 2},
      {"a😀b", 3},
      {"e\xcc\x81", 2},            // e and a combining accent: two code points
      {"\xe5\xa5", 1},              // a sequence cut short
      {"\x80\x80", 2},              // stray continuation bytes
  };
  for (const Case& c : cases) EXPECT_EQ(code_point_count(c.text), c.count) << c.text;
}

TEST(UnicodeText, BlankOnlyWhenEveryCharacterIsWhiteSpace) {
  for (std::string_view blank : {"", " ", "\t\r\n\v\f", "\u3000", " \u00A0\u3000\u2029 ", "\u205F\u0085"}) {
    EXPECT_TRUE(is_blank(blank)) << blank;
  }
  // Zero-width space and BOM are not White_Space; a stray continuation byte
  // or a truncated full-width space is content, not space.
  for (std::string_view content : {"a", " a ", "\u3000好\u3000", "\u200B", "\uFEFF", "\x80", "\xE3\x80", " \xE3\x80"}) {
    EXPECT_FALSE(is_blank(content)) << content;
  }
}

TEST(UnicodeText, TrimmingRemovesWhiteSpaceAtBothEndsOnly) {
  struct Case {
    std::string_view in, out;
  };
  for (const Case& c : {
           Case{" \t\n key \r\n", "key"},
           Case{"\u3000\u00A0我的 API\u2003", "我的 API"},
           Case{" \u3000 ", ""},
           Case{"é", "é"},  // a two-byte character is not mistaken for space
           Case{" \xE3\x80", "\xE3\x80"},  // a truncated full-width space is content
       }) {
    EXPECT_EQ(trim_white_space(c.in), c.out) << c.in;
  }
}

}  // namespace
}  // namespace quilo
