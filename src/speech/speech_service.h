// SPDX-License-Identifier: MIT
// The desktop speech service as the speaker uses it: the native layer of
// speech output. Calls block on the service; the speaker makes them from one
// thread of its own, never from the main thread.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/result.h"
#include "speech/voice_choice.h"

namespace quilo {

using MessageId = std::int64_t;

// What the service reports about a message it was given.
enum class SpeechProgress {
  started,  // sound began
  ended,    // finished or cancelled: nothing more will come of it
};

struct ServiceVoices {
  std::vector<Voice> voices;
  std::string default_language;  // the language of the user's default voice
};
// Shared, not copied: espeak-ng alone lists thousands of voice variants.
using VoiceList = std::shared_ptr<const ServiceVoices>;

class SpeechService {
 public:
  // Called from a thread of the service's own, for this client's messages.
  using Listener = std::function<void(MessageId, SpeechProgress)>;

  virtual ~SpeechService() = default;
  // Connects if not connected (starting the service when the desktop does
  // that on demand) and answers its voices; `listener` hears every message
  // said on that connection. "speech_unavailable" when it cannot be reached.
  virtual Result<VoiceList> connect(Listener listener) = 0;
  // Ends whatever this client is saying or has queued, at once.
  virtual Result<void> cancel() = 0;
  // Says `text` with the voice named `voice_name`; the message's id.
  virtual Result<MessageId> say(std::string_view text, std::string_view voice_name) = 0;
  // From any thread: makes a call that waits on a service which stopped
  // answering return with an error, and drops the connection so the next
  // connect starts afresh.
  virtual void interrupt() = 0;
};

}  // namespace quilo
