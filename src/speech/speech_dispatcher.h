// SPDX-License-Identifier: MIT
// SpeechService over speech-dispatcher, the Linux desktop's speech service,
// through its LGPL client library (the service itself, GPL, runs as a
// separate process; espeak-ng is one of its voices). Events reach us through
// the library's own thread. The library writes to its socket with write(2):
// a thread that calls it should block SIGPIPE, or a service that went away
// ends the process.
#pragma once

#include <memory>
#include <mutex>
#include <string>

#include "speech/speech_service.h"

namespace quilo {

class SpeechDispatcher final : public SpeechService {
 public:
  // `address`: "unix_socket:" followed by the service's socket path, or empty
  // for the desktop's own service (started on first use when it is not
  // running). The library routes events by the service's client number, so
  // two instances in one process must talk to the same service.
  explicit SpeechDispatcher(std::string address = {});
  ~SpeechDispatcher() override;
  SpeechDispatcher(const SpeechDispatcher&) = delete;
  SpeechDispatcher& operator=(const SpeechDispatcher&) = delete;

  Result<VoiceList> connect(Listener listener) override;
  Result<void> cancel() override;
  Result<MessageId> say(std::string_view text, std::string_view voice_name) override;
  void interrupt() override;

  // Delivers one event of the service's client `client` (the library's callback).
  static void deliver(std::size_t client, MessageId message, SpeechProgress progress);

 private:
  struct Connection;
  void disconnect();
  bool usable();
  Result<void> check(int status);

  std::string address_;
  Listener listener_;
  VoiceList voices_;
  std::mutex mutex_;  // guards connection_ and broken_ against interrupt()
  std::unique_ptr<Connection> connection_;
  bool broken_ = false;
};

}  // namespace quilo
