// SPDX-License-Identifier: MIT
#include "core/utf8.h"

#include <gtest/gtest.h>

namespace quilo {
namespace {

TEST(Utf8, AcceptsWellFormedAndRejectsEverythingElse) {
  using namespace std::string_view_literals;
  // The sv literals keep the NUL inside "a\0b"; read as a plain C string, the input would end at
  // the NUL and the byte after it would never be checked.
  for (std::string_view good : {""sv, "plain"sv, "译文"sv, "\xF0\x9F\x98\x80"sv, "\xEF\xBF\xBF"sv, "a\0b"sv,
                                "\xF4\x8F\xBF\xBF"sv}) {
    EXPECT_TRUE(is_valid_utf8(good)) << good;
  }
  for (std::string_view bad : {"\x80"sv, "\xC0\xAF"sv, "\xE0\x80\xAF"sv, "\xED\xA0\x80"sv, "\xF4\x90\x80\x80"sv,
                               "\xE8\xAF"sv, "\xFF"sv, "a\xE8"sv}) {
    // PrintToString escapes the raw bytes, so a failure names the case readably.
    EXPECT_FALSE(is_valid_utf8(bad)) << testing::PrintToString(bad);
  }
}

}  // namespace
}  // namespace quilo
