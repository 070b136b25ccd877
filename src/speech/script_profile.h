// SPDX-License-Identifier: MIT
// Which writing systems a text's letters belong to. Texts too short for the
// statistical recogniser still show their language through their script:
// kana is Japanese, Hangul Korean, and so on.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace quilo {

struct ScriptProfile {
  std::size_t letters = 0;  // letters of any script (Common and Inherited ones left out)
  std::size_t han = 0;
  std::size_t kana = 0;     // Hiragana and Katakana
  std::size_t hangul = 0;
  std::size_t latin = 0;
  // The most frequent script with a language of its own (Cyrillic, Arabic,
  // Greek, Thai, …): that language's tag and its number of letters.
  std::string single_language;
  std::size_t single_language_letters = 0;
};

// Counts the letters of `text` (UTF-8) by script.
ScriptProfile profile_scripts(std::string_view text);

// True when Han characters make up at least `share` of the letters and there
// is no kana or Hangul: Chinese, whose variant the characters decide.
bool is_han_text(const ScriptProfile& profile, double share);

// The language the dominant script stands for, when it covers at least
// `share` of the letters: kana (with Han) → "ja", Hangul (with Han) → "ko",
// Cyrillic → "ru", Arabic → "ar", Greek → "el", Hebrew → "he", Thai → "th",
// Devanagari → "hi", … Latin and Han alone answer nothing here.
std::optional<std::string> language_of_script(const ScriptProfile& profile, double share);

}  // namespace quilo
