// SPDX-License-Identifier: MIT
#include "core/white_space.h"

#include <gtest/gtest.h>

namespace quilo {
namespace {

TEST(WhiteSpace, BlankOnlyWhenEveryCharacterIsWhiteSpace) {
  for (std::string_view blank : {"", " ", "\t\r\n\v\f", "\u3000", " \u00A0\u3000\u2029 ", "\u205F\u0085"}) {
    EXPECT_TRUE(is_blank(blank)) << blank;
  }
  // Zero-width space and BOM are not White_Space; a stray continuation byte
  // or a truncated full-width space is content, not space.
  for (std::string_view content : {"a", " a ", "\u3000好\u3000", "\u200B", "\uFEFF", "\x80", "\xE3\x80", " \xE3\x80"}) {
    EXPECT_FALSE(is_blank(content)) << content;
  }
}

}  // namespace
}  // namespace quilo
