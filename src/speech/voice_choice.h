// SPDX-License-Identifier: MIT
// Which of the speech service's voices speaks a language tag. Pure, so the
// choice is tested without a speech service.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace quilo {

struct Voice {
  std::string name;      // how the service names it: "English (Great Britain)"
  std::string language;  // its tag: "en-GB", "cmn-LATN-PINYIN"
};

// The voice for `language` (a page tag such as "en-GB", "zh-Hans", "fr"),
// compared without regard to case, or nullopt when none serves it:
// 1. "zh-Hans" means Mandarin of mainland China and "zh-Hant" Mandarin of
//    Taiwan; both fall back to espeak-ng's Mandarin read as Pinyin, whose
//    dictionary reads either set of characters (its plain "cmn" voice
//    misreads them and is never chosen). Bare "en" prefers American English.
// 2. Then a voice of exactly that tag, then one of its bare language
//    ("de" for "de-AT"), then its home region ("fr-FR" for "fr"), then any
//    voice of the same language, each in the service's order.
std::optional<Voice> choose_voice(std::string_view language, std::span<const Voice> voices);

}  // namespace quilo
