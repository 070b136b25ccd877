// SPDX-License-Identifier: MIT
#include "capture/reading/word_spacing.h"

#include <unicode/uchar.h>
#include <unicode/uscript.h>

#include <string_view>
#include <unicode/utf8.h>

namespace quilo {

namespace {

// The first range is the CJK Symbols and Punctuation block, the second the Halfwidth and Fullwidth
// Forms block, which also holds full-width Latin letters and digits; those join the same way.
bool is_east_asian_punctuation(UChar32 c) { return (c >= 0x3000 && c <= 0x303F) || (c >= 0xFF00 && c <= 0xFFEF); }

// Only Han, Hiragana and Katakana count, by ICU's script lookup. A failed lookup counts as not
// East Asian, as does the 0 used for an empty line.
bool is_east_asian(UChar32 c) {
  if (is_east_asian_punctuation(c)) return true;
  UErrorCode status = U_ZERO_ERROR;
  UScriptCode script = uscript_getScript(c, &status);
  return U_SUCCESS(status) && (script == USCRIPT_HAN || script == USCRIPT_HIRAGANA || script == USCRIPT_KATAKANA);
}

// Punctuation that clings to the word before it.
bool closes(UChar32 c) {
  // ASCII characters are looked up in the list. Others count by Unicode category: closing brackets
  // (Pe) and final quotes (Pf).
  if (c < 0x80) return std::string_view(",.;:!?)]}%").find(static_cast<char>(c)) != std::string_view::npos;
  auto category = u_charType(c);
  return category == U_END_PUNCTUATION || category == U_FINAL_PUNCTUATION;
}

UChar32 first_character(const std::string& text) {
  int32_t at = 0;
  UChar32 c = 0;
  U8_NEXT(text.data(), at, static_cast<int32_t>(text.size()), c);
  return c;
}

// U8_PREV steps back from the end to the start of the last code point, so a multi-byte character
// is read whole.
UChar32 last_character(const std::string& text) {
  auto at = static_cast<int32_t>(text.size());
  UChar32 c = 0;
  U8_PREV(text.data(), 0, at, c);
  return c;
}

}  // namespace

std::string join_words(const std::vector<std::string>& words) {
  std::string line;
  for (const std::string& word : words) {
    if (word.empty()) continue;
    // No space goes before the first word, whatever `joined` is, because the line is still empty
    // then.
    UChar32 before = line.empty() ? 0 : last_character(line), after = first_character(word);
    // For example, "你好" then "世界" gives "你好世界", "hello" then "world" gives "hello world", and
    // "word" then "," gives "word,".
    bool joined = (is_east_asian(before) && is_east_asian(after)) || is_east_asian_punctuation(before) ||
                  is_east_asian_punctuation(after) || closes(after);
    if (!line.empty() && !joined) line += ' ';
    line += word;
  }
  return line;
}

}  // namespace quilo
