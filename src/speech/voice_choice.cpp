// SPDX-License-Identifier: MIT
#include "speech/voice_choice.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <vector>

namespace quilo {

namespace {

// Lowers byte by byte; the unsigned char cast keeps UTF-8 bytes above 127 in range for tolower,
// which leaves them as they are.
std::string lower(std::string_view text) {
  std::string out(text);
  std::ranges::transform(out, out.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return out;
}

// Text before the first hyphen, or all of it when there is none: "de-at" gives "de", "fr" stays
// "fr".
std::string_view primary_subtag(std::string_view tag) { return tag.substr(0, tag.find('-')); }

// Tags whose best voices are known by name, best first.
std::vector<std::string> preferred_tags(const std::string& tag) {
  // Callers pass the lowered tag, so "zh-Hans" arrives here as "zh-hans".
  if (tag == "zh-hans" || tag == "zh-cn" || tag == "zh") return {"zh-cn", "cmn-cn", "cmn-latn-pinyin"};
  if (tag == "zh-hant" || tag == "zh-tw") return {"zh-tw", "cmn-tw", "cmn-latn-pinyin"};
  if (tag == "en") return {"en-us", "en-gb", "en"};
  return {};
}

}  // namespace

std::optional<Voice> choose_voice(std::string_view language, std::span<const Voice> voices) {
  const std::string tag = lower(language);
  // An empty tag matches no voice at all.
  if (tag.empty()) return std::nullopt;
  auto with_tag = [&](std::string_view wanted) -> std::optional<Voice> {
    for (const Voice& voice : voices) {
      if (lower(voice.language) == wanted) return voice;
    }
    return std::nullopt;
  };

  for (const auto& wanted : preferred_tags(tag)) {
    if (auto voice = with_tag(wanted)) return voice;
  }
  const std::string primary(primary_subtag(tag));
  // Exact tag, then bare language, then home region: for "fr" the first two are both "fr", then
  // "fr-fr"; for "de-at" they are "de-at", "de", "de-de".
  for (const std::string& wanted : {tag, primary, primary + "-" + primary}) {
    if (auto voice = with_tag(wanted)) return voice;
  }
  // Last resort: the first voice in the service's order whose own primary subtag matches, such as
  // "de-ch" for "de-at".
  for (const Voice& voice : voices) {
    const std::string voice_tag = lower(voice.language);
    if (primary_subtag(voice_tag) == primary) return voice;
  }
  return std::nullopt;
}

}  // namespace quilo
