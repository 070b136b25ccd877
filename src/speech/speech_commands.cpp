// SPDX-License-Identifier: MIT
#include "speech/speech_commands.h"

#include <future>

#include "speech/trimmed_text.h"

namespace quilo {

namespace {

// The waiting half of a speak call. Should the speaker ever drop a completion
// without running it, the caller still hears "could not be spoken".
struct SpeakOutcome {
  std::promise<bool> promise;
  bool sent = false;
  void send(bool finished) {
    if (sent) return;
    sent = true;
    promise.set_value(finished);
  }
  ~SpeakOutcome() { send(false); }
};

Result<Reply> speak(Speaker& speaker, const CommandCall& call) {
  auto text = call.args["text"].get<std::string>();
  auto language = call.args["language"].get<std::string>();
  bool has_nul = text.find('\0') != std::string::npos || language.find('\0') != std::string::npos;
  if (has_nul || trim_white_space(text).empty()) return fail("invalid_input");

  auto outcome = std::make_shared<SpeakOutcome>();
  std::future<bool> finished = outcome->promise.get_future();
  speaker.speak(std::move(text), std::move(language), [outcome](bool done) { outcome->send(done); });
  outcome.reset();
  if (!finished.get()) return fail("voice_unavailable");
  return Json();
}

}  // namespace

void bind_speech_commands(Dispatcher& dispatcher, SpeechModule module) {
  dispatcher.bind("speak", [&speaker = module.speaker](const CommandCall& call) { return speak(speaker, call); });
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
