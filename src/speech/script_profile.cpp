// SPDX-License-Identifier: MIT
#include "speech/script_profile.h"

#include <unicode/uchar.h>
#include <unicode/uscript.h>
#include <unicode/utf8.h>

#include <array>
#include <utility>

namespace quilo {

namespace {

// Scripts that, met on their own, name one language well enough for a
// translator's source language.
constexpr std::array<std::pair<UScriptCode, const char*>, 22> kSingleLanguageScripts{{
    {USCRIPT_CYRILLIC, "ru"},  {USCRIPT_ARABIC, "ar"},     {USCRIPT_GREEK, "el"},     {USCRIPT_HEBREW, "he"},
    {USCRIPT_THAI, "th"},      {USCRIPT_DEVANAGARI, "hi"}, {USCRIPT_ARMENIAN, "hy"},  {USCRIPT_GEORGIAN, "ka"},
    {USCRIPT_KHMER, "km"},     {USCRIPT_LAO, "lo"},        {USCRIPT_MYANMAR, "my"},   {USCRIPT_ETHIOPIC, "am"},
    {USCRIPT_BENGALI, "bn"},   {USCRIPT_TAMIL, "ta"},      {USCRIPT_TELUGU, "te"},    {USCRIPT_KANNADA, "kn"},
    {USCRIPT_MALAYALAM, "ml"}, {USCRIPT_GUJARATI, "gu"},   {USCRIPT_GURMUKHI, "pa"},  {USCRIPT_SINHALA, "si"},
    {USCRIPT_TIBETAN, "bo"},   {USCRIPT_MONGOLIAN, "mn"},
}};

// A whole of zero never counts as covered, so a text without letters names nothing. For example,
// part 2, whole 3 and share 0.65 give 2 ≥ 1.95, which is covered.
bool covers(std::size_t part, std::size_t whole, double share) {
  return whole > 0 && static_cast<double>(part) >= share * static_cast<double>(whole);
}

}  // namespace

// Invalid UTF-8 decodes to a negative code point and is skipped, as are non-letters and letters of
// the Common or Inherited scripts.
ScriptProfile profile_scripts(std::string_view text) {
  ScriptProfile profile;
  std::array<std::size_t, kSingleLanguageScripts.size()> single{};
  const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
  const int32_t length = static_cast<int32_t>(text.size());
  for (int32_t i = 0; i < length;) {
    UChar32 c;
    U8_NEXT(bytes, i, length, c);
    if (c < 0 || !u_isalpha(c)) continue;
    UErrorCode status = U_ZERO_ERROR;
    UScriptCode script = uscript_getScript(c, &status);
    if (U_FAILURE(status) || script == USCRIPT_COMMON || script == USCRIPT_INHERITED) continue;
    // Letters of scripts that are in no bucket and not in the table still count here, so they
    // lower every share computed against letters.
    ++profile.letters;
    switch (script) {
      case USCRIPT_HAN: ++profile.han; break;
      case USCRIPT_HIRAGANA:
      case USCRIPT_KATAKANA: ++profile.kana; break;
      case USCRIPT_HANGUL: ++profile.hangul; break;
      case USCRIPT_LATIN: ++profile.latin; break;
      default:
        for (std::size_t k = 0; k < kSingleLanguageScripts.size(); ++k) {
          if (kSingleLanguageScripts[k].first == script) ++single[k];
        }
    }
  }
  // The strict '>' keeps the earlier table entry on a tie: as many Cyrillic as Greek letters gives
  // "ru". With no such letters, single_language stays empty.
  for (std::size_t k = 0; k < single.size(); ++k) {
    if (single[k] > profile.single_language_letters) {
      profile.single_language = kSingleLanguageScripts[k].second;
      profile.single_language_letters = single[k];
    }
  }
  return profile;
}

bool is_han_text(const ScriptProfile& profile, double share) {
  return profile.kana == 0 && profile.hangul == 0 && covers(profile.han, profile.letters, share);
}

std::optional<std::string> language_of_script(const ScriptProfile& profile, double share) {
  // Japanese and Korean writing mix in Han characters; the kana or Hangul
  // among them is what tells the language.
  if (profile.kana > 0 && covers(profile.kana + profile.han, profile.letters, share)) return "ja";
  // Kana is tested first, so a text with both kana and Hangul is judged as Japanese whenever kana
  // plus Han covers the share. For example, 2 kana and 2 Han among 4 letters gives "ja".
  if (profile.hangul > 0 && covers(profile.hangul + profile.han, profile.letters, share)) return "ko";
  // Latin and Han letters are not in single_language_letters, so a Latin-only or Han-only text
  // fails this test for any positive share.
  if (covers(profile.single_language_letters, profile.letters, share)) return profile.single_language;
  return std::nullopt;
}

}  // namespace quilo
