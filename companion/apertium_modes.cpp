// SPDX-License-Identifier: MIT
#include "apertium_modes.h"

#include <algorithm>
#include <array>
#include <ranges>

namespace quilo::companion {

namespace {

struct LanguageNames {
  std::string_view code;   // as the page sends it
  std::string_view two;    // ISO 639-1
  std::string_view three;  // ISO 639-3, which newer pairs use
};

// The page's languages that Apertium could have. Chinese is missing on
// purpose: no pair exists for it, and a name like "zho" could not tell the
// simplified script from the traditional one.
constexpr std::array<LanguageNames, 10> kLanguages = {{
    {"en", "en", "eng"},
    {"ja", "ja", "jpn"},
    {"fr", "fr", "fra"},
    {"de", "de", "deu"},
    {"es", "es", "spa"},
    {"ko", "ko", "kor"},
    {"it", "it", "ita"},
    {"pt", "pt", "por"},
    {"ru", "ru", "rus"},
    {"ar", "ar", "ara"},
}};

const LanguageNames* names_of(std::string_view code) {
  auto found = std::ranges::find(kLanguages, code, &LanguageNames::code);
  return found == kLanguages.end() ? nullptr : &*found;
}

bool names(const LanguageNames& language, std::string_view apertium_name) {
  return apertium_name == language.two || apertium_name == language.three;
}

std::string_view trimmed(std::string_view line) {
  while (!line.empty() && (line.front() == ' ' || line.front() == '\t')) line.remove_prefix(1);
  while (!line.empty() && (line.back() == ' ' || line.back() == '\t' || line.back() == '\r')) line.remove_suffix(1);
  return line;
}

}  // namespace

std::optional<std::string> choose_mode(std::string_view source, std::string_view target, std::string_view installed) {
  const LanguageNames* from = names_of(source);
  const LanguageNames* to = names_of(target);
  if (!from || !to) return std::nullopt;
  for (auto line : std::views::split(installed, '\n')) {
    std::string_view mode = trimmed(std::string_view(line.begin(), line.end()));
    std::size_t dash = mode.find('-');
    // "eng-spa" has one dash and no variant suffix; "eco-es-fr" or "spa-eng_US" are not for us.
    if (dash == std::string_view::npos || mode.find_first_of("-_", dash + 1) != std::string_view::npos) continue;
    if (names(*from, mode.substr(0, dash)) && names(*to, mode.substr(dash + 1))) return std::string(mode);
  }
  return std::nullopt;
}

}  // namespace quilo::companion
