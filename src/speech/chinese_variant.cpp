// SPDX-License-Identifier: MIT
#include "speech/chinese_variant.h"

#include <opencc/opencc.h>
#include <unicode/utf8.h>

#include <memory>
#include <vector>

namespace quilo {

namespace {

struct OpenccClose {
  void operator()(void* converter) const { opencc_close(static_cast<opencc_t>(converter)); }
};
using Converter = std::unique_ptr<void, OpenccClose>;

// OpenCC answers (opencc_t)-1 when its configuration cannot be loaded.
Converter open_converter(const char* config) {
  opencc_t converter = opencc_open(config);
  return Converter(converter == reinterpret_cast<opencc_t>(-1) ? nullptr : converter);
}

std::vector<UChar32> code_points(std::string_view text) {
  std::vector<UChar32> points;
  const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
  const int32_t length = static_cast<int32_t>(text.size());
  for (int32_t i = 0; i < length;) {
    UChar32 c;
    U8_NEXT(bytes, i, length, c);
    points.push_back(c);
  }
  return points;
}

// How many characters of `text` the conversion changes. The conversions keep
// one character for one, phrases included; should one not, it counts as no
// evidence rather than a guess.
std::size_t changed_characters(const Converter& converter, std::string_view text) {
  if (!converter) return 0;
  char* converted = opencc_convert_utf8(static_cast<opencc_t>(converter.get()), text.data(), text.size());
  if (!converted) return 0;
  auto before = code_points(text);
  auto after = code_points(converted);
  opencc_convert_utf8_free(converted);
  if (before.size() != after.size()) return 0;
  std::size_t changed = 0;
  for (std::size_t i = 0; i < before.size(); ++i) changed += before[i] != after[i];
  return changed;
}

}  // namespace

std::string chinese_variant(std::string_view text, std::string_view tie) {
  // Loading the tables takes tens of milliseconds: once per process. OpenCC's
  // conversion keeps no state, so the converters serve every thread.
  static const Converter to_simplified = open_converter("t2s.json");
  static const Converter to_traditional = open_converter("s2t.json");
  std::size_t traditional = changed_characters(to_simplified, text);
  std::size_t simplified = changed_characters(to_traditional, text);
  if (traditional > simplified) return "zh-Hant";
  if (simplified > traditional) return "zh-Hans";
  return std::string(tie);
}

}  // namespace quilo
