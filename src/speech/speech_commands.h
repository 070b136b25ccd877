// SPDX-License-Identifier: MIT
// The commands of speech output, the dictionary and language detection:
// speak (async), stop_speech, lookup_word and detect_language (plain).
#pragma once

#include "dispatch/dispatcher.h"
#include "speech/dictionary.h"
#include "speech/language_detector.h"
#include "speech/speaker.h"

namespace quilo {

struct SpeechModule {
  Speaker& speaker;
  const LocalDictionary& dictionary;
  const LanguageDetector& detector;
};

// Each part of `module` must outlive the dispatcher.
void bind_speech_commands(Dispatcher& dispatcher, SpeechModule module);

}  // namespace quilo
