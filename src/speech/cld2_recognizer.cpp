// SPDX-License-Identifier: MIT
#include "speech/cld2_recognizer.h"

// The public header uses FILE without including its declaration.
#include <cstdio>

#include <cld2/public/compact_lang_det.h>
#include <cld2/public/encodings.h>

#include <array>
#include <utility>

namespace quilo {

namespace {

// CLD2 still speaks some retired ISO 639 codes, and plain "zh" for Chinese in
// simplified characters.
std::string tag_of(std::string_view code) {
  static constexpr std::array<std::pair<std::string_view, std::string_view>, 5> kRenamed{{
      {"zh", "zh-Hans"}, {"iw", "he"}, {"jw", "jv"}, {"no", "nb"}, {"in", "id"},
  }};
  for (auto [from, to] : kRenamed) {
    if (code == from) return std::string(to);
  }
  return std::string(code);
}

}  // namespace

std::optional<Recognition> recognize_with_cld2(std::string_view text) {
  CLD2::CLDHints hints{nullptr, nullptr, CLD2::UNKNOWN_ENCODING, CLD2::UNKNOWN_LANGUAGE};
  CLD2::Language languages[3];
  int percents[3];
  double scores[3];
  int text_bytes = 0;
  bool reliable = false;
  int valid_prefix = 0;
  CLD2::Language language = CLD2::ExtDetectLanguageSummaryCheckUTF8(
      text.data(), static_cast<int>(text.size()), /*is_plain_text=*/true, &hints, /*flags=*/0, languages, percents,
      scores, /*resultchunkvector=*/nullptr, &text_bytes, &reliable, &valid_prefix);
  if (!reliable || language == CLD2::UNKNOWN_LANGUAGE || language == CLD2::TG_UNKNOWN_LANGUAGE) return std::nullopt;
  std::string_view code = CLD2::LanguageCode(language);
  // Extended results like "xx-Copt" name a script, not a language.
  if (code.starts_with("xx-")) return std::nullopt;
  double share = languages[0] == language ? percents[0] / 100.0 : 0.0;
  return Recognition{tag_of(code), share};
}

}  // namespace quilo
