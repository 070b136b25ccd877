// SPDX-License-Identifier: MIT
#include "speech/voice_choice.h"

#include <gtest/gtest.h>

#include <vector>

namespace quilo {
namespace {

// As espeak-ng lists them through speech-dispatcher, in its order.
const std::vector<Voice> kEspeakVoices = {
    {"Chinese (Mandarin, latin as English)", "cmn"},
    {"Chinese (Mandarin, latin as Pinyin)", "cmn-LATN-PINYIN"},
    {"German", "de"},
    {"English (Caribbean)", "en-029"},
    {"English (Great Britain)", "en-GB"},
    {"English (America)", "en-US"},
    {"French (Belgium)", "fr-BE"},
    {"French (France)", "fr-FR"},
    {"Japanese", "ja"},
    {"Portuguese (Brazil)", "pt-BR"},
    {"Chinese (Cantonese)", "yue"},
};

// Tags match voices case-insensitively ("EN-gb"). A bare language picks US English, French
// (France) or Portuguese (Brazil), and an unlisted region falls back to the language's voice
// ("de-AT" gives German). Both Chinese scripts and zh-CN get the Pinyin Mandarin voice.
TEST(ChooseVoice, MapsPageTagsToTheBestVoice) {
  struct Case { std::string_view language, voice; };
  for (auto c : {
           Case{"zh-Hans", "Chinese (Mandarin, latin as Pinyin)"},
           Case{"zh-Hant", "Chinese (Mandarin, latin as Pinyin)"},
           Case{"zh-CN", "Chinese (Mandarin, latin as Pinyin)"},
           Case{"en-US", "English (America)"},
           Case{"en-GB", "English (Great Britain)"},
           Case{"en", "English (America)"},
           Case{"EN-gb", "English (Great Britain)"},
           Case{"de-AT", "German"},
           Case{"fr", "French (France)"},
           Case{"pt", "Portuguese (Brazil)"},
           Case{"ja", "Japanese"},
       }) {
    auto voice = choose_voice(c.language, kEspeakVoices);
    ASSERT_TRUE(voice) << c.language;
    EXPECT_EQ(voice->name, c.voice) << c.language;
  }
}

// Once a zh-TW voice is listed, zh-Hant takes it, while zh-Hans keeps the Pinyin Mandarin voice.
TEST(ChooseVoice, PrefersARealRegionalVoiceWhenTheServiceHasOne) {
  std::vector<Voice> voices = kEspeakVoices;
  voices.push_back({"Mandarin (Taiwan)", "zh-TW"});
  EXPECT_EQ(choose_voice("zh-Hant", voices)->name, "Mandarin (Taiwan)");
  EXPECT_EQ(choose_voice("zh-Hans", voices)->name, "Chinese (Mandarin, latin as Pinyin)");
}

TEST(ChooseVoice, NoVoiceForAnUnspokenLanguage) {
  // No voice is chosen for a language missing from the list ("ko"), an empty tag, or a private-use
  // tag.
  for (std::string_view language : {"qaa", "ko", "", "x-klingon"}) {
    EXPECT_EQ(choose_voice(language, kEspeakVoices), std::nullopt) << language;
  }
  // Only the plain Mandarin voice, which misreads characters: none.
  std::vector<Voice> plain_mandarin = {{"Chinese (Mandarin, latin as English)", "cmn"}};
  // With only the "cmn" voice available, Chinese gets nothing instead of that voice.
  EXPECT_EQ(choose_voice("zh-Hans", plain_mandarin), std::nullopt);
}

}  // namespace
}  // namespace quilo
