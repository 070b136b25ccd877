// SPDX-License-Identifier: MIT
#include "speech/language_detector.h"

#include <unicode/utf8.h>

#include "speech/chinese_variant.h"
#include "speech/cld2_recognizer.h"
#include "speech/script_profile.h"
#include "core/unicode_text.h"

namespace quilo {

namespace {

// Below this share of the text no language is named: a mixed text has none.
constexpr double kMinimumShare = 0.65;
// Shorter texts (in UTF-16 code units, as the page counts) are not judged.
constexpr std::size_t kMinimumLength = 3;
constexpr std::size_t kLongestWord = 64;

std::size_t utf16_length(std::string_view text) {
  std::size_t units = 0;
  const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
  const int32_t length = static_cast<int32_t>(text.size());
  for (int32_t i = 0; i < length;) {
    UChar32 c;
    U8_NEXT(bytes, i, length, c);
    units += c > 0xFFFF ? 2 : 1;
  }
  return units;
}

bool is_ascii_letter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

bool is_ascii_punctuation(char c) {
  return c >= '!' && c <= '~' && !is_ascii_letter(c) && !(c >= '0' && c <= '9');
}

std::optional<std::string> recognize(std::string_view text) {
  ScriptProfile scripts = profile_scripts(text);
  // CLD2 reads short Han texts by chance ("你好世界" as Traditional, "大学生"
  // as Japanese), and long ones the same way the characters do: Chinese is
  // decided by its characters alone.
  if (is_han_text(scripts, kMinimumShare)) return chinese_variant(text, "zh-Hans");
  if (auto cld2 = recognize_with_cld2(text)) {
    if (cld2->probability < kMinimumShare) return std::nullopt;
    if (cld2->tag == "zh-Hans" || cld2->tag == "zh-Hant") return chinese_variant(text, cld2->tag);
    return cld2->tag;
  }
  return language_of_script(scripts, kMinimumShare);
}

}  // namespace

std::optional<std::string_view> fallback_word(std::string_view text) {
  while (!text.empty() && is_ascii_punctuation(text.front())) text.remove_prefix(1);
  while (!text.empty() && is_ascii_punctuation(text.back())) text.remove_suffix(1);
  if (text.empty() || text.size() > kLongestWord) return std::nullopt;
  for (char c : text) {
    if (!is_ascii_letter(c) && c != '\'' && c != '-') return std::nullopt;
  }
  return text;
}

std::optional<std::string> LanguageDetector::detect(std::string_view text) const {
  std::string_view trimmed = trim_white_space(text);
  if (trimmed.empty() || trimmed.find('\0') != std::string_view::npos) return std::nullopt;
  // One word is too little for statistics: CLD2 calls "serene" Danish, and
  // sure of it. A word the English dictionary has is English; the rest go
  // to the recogniser like any text.
  if (auto word = fallback_word(trimmed)) {
    auto entry = dictionary_.entry(*word);
    if (entry && *entry) return "en";
  }
  if (utf16_length(trimmed) < kMinimumLength) return std::nullopt;
  return recognize(trimmed);
}

}  // namespace quilo
