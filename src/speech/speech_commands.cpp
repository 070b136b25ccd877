// SPDX-License-Identifier: MIT
#include "speech/speech_commands.h"

#include "core/unicode_text.h"

namespace quilo {

namespace {

// Answers once the utterance has ended, from the speaker's completion: no
// thread waits for the speech. Should the speaker ever drop a completion
// without running it, the responder still answers.
void speak(Speaker& speaker, const CommandCall& call, Responder respond) {
  auto text = call.args["text"].get<std::string>();
  auto language = call.args["language"].get<std::string>();
  bool has_nul = text.find('\0') != std::string::npos || language.find('\0') != std::string::npos;
  if (has_nul || trim_white_space(text).empty()) return respond(fail("invalid_input"));
  speaker.speak(std::move(text), std::move(language), [respond](bool finished) {
    if (!finished) return respond(fail("voice_unavailable"));
    respond(Json());
  });
}

}  // namespace

void bind_speech_commands(Dispatcher& dispatcher, SpeechModule module) {
  dispatcher.bind_deferred("speak", [&speaker = module.speaker](const CommandCall& call, Responder respond) {
    speak(speaker, call, std::move(respond));
  });
  dispatcher.bind("stop_speech", [&speaker = module.speaker](const CommandCall&) -> Result<Reply> {
    speaker.stop();
    return Json();
  });
  dispatcher.bind("lookup_word", [&dictionary = module.dictionary](const CommandCall& call) -> Result<Reply> {
    auto entry = TRY(dictionary.entry(call.args["word"].get<std::string>()));
    return entry ? std::move(*entry) : Json();
  });
  dispatcher.bind("detect_language", [&detector = module.detector](const CommandCall& call) -> Result<Reply> {
    auto tag = detector.detect(call.args["text"].get<std::string>());
    return tag ? Json(*tag) : Json();
  });
}

}  // namespace quilo
