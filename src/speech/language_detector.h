// SPDX-License-Identifier: MIT
// The language of a text, as a tag the page knows ("zh-Hans", "zh-Hant",
// "ja", "en", "ko", …) or nothing. A single word that the offline English
// dictionary has is English; CLD2 judges texts long enough for statistics;
// the script of the letters decides short ones (kana → "ja", Hangul → "ko",
// Han → Simplified or Traditional by its characters, Cyrillic → "ru", …).
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "speech/dictionary.h"

namespace quilo {

class LanguageDetector {
 public:
  // `dictionary` must outlive the detector.
  explicit LanguageDetector(const LocalDictionary& dictionary) : dictionary_(dictionary) {}

  // The tag of `text`, or nullopt when it is empty, holds a NUL, or no
  // judgement reaches a share of 0.65. Never fails: a dictionary that cannot
  // be read only means no answer for a single word.
  std::optional<std::string> detect(std::string_view text) const;

 private:
  const LocalDictionary& dictionary_;
};

// The word the dictionary would be asked about for `text` (already trimmed):
// ASCII punctuation stripped from both ends, then 1 to 64 bytes of ASCII
// letters, apostrophes and hyphens; nullopt for anything else (a digit, a
// space, a typographic quotation mark).
std::optional<std::string_view> fallback_word(std::string_view text);

}  // namespace quilo
