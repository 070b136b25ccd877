// SPDX-License-Identifier: MIT
#include "core/unicode_text.h"

#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include <cstdint>

namespace quilo {

namespace {

// ICU's UTF-8 macros index an array of unsigned bytes; the view's chars are read in place, not
// copied.
const std::uint8_t* bytes_of(std::string_view text) { return reinterpret_cast<const std::uint8_t*>(text.data()); }

// A code point ICU read, or a negative value for an ill-formed sequence.
bool is_space(UChar32 c) { return c >= 0 && u_isUWhiteSpace(c); }

}  // namespace

bool is_valid_utf8(std::string_view bytes) {
  const auto length = static_cast<std::int32_t>(bytes.size());
  for (std::int32_t at = 0; at < length;) {
    UChar32 c;
    // U8_NEXT moves `at` past one code point, or past an ill-formed sequence while setting c
    // negative, so the loop always advances.
    U8_NEXT(bytes_of(bytes), at, length, c);
    if (c < 0) return false;
  }
  return true;
}

std::size_t code_point_count(std::string_view text) {
  const auto length = static_cast<std::int32_t>(text.size());
  std::size_t count = 0;
  // U8_FWD_1 steps over one character or one ill-formed sequence, so "é" (two bytes) followed by
  // "a" counts 2.
  for (std::int32_t at = 0; at < length; ++count) U8_FWD_1(bytes_of(text), at, length);
  return count;
}

bool is_blank(std::string_view text) { return trim_white_space(text).empty(); }

std::string_view trim_white_space(std::string_view text) {
  const std::uint8_t* bytes = bytes_of(text);
  const auto length = static_cast<std::int32_t>(text.size());
  std::int32_t start = 0;
  while (start < length) {
    std::int32_t next = start;
    UChar32 c;
    U8_NEXT(bytes, next, length, c);
    if (!is_space(c)) break;
    start = next;
  }
  std::int32_t end = length;
  while (end > start) {
    std::int32_t previous = end;
    UChar32 c;
    // `start` is the lower bound, so the backward scan never reenters the trimmed prefix; U+3000
    // (three bytes) then "ab " gives start 3, end 5, and "ab".
    U8_PREV(bytes, start, previous, c);
    if (!is_space(c)) break;
    end = previous;
  }
  return text.substr(static_cast<std::size_t>(start), static_cast<std::size_t>(end - start));
}

}  // namespace quilo
