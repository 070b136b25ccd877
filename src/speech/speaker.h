// SPDX-License-Identifier: MIT
// Speech output, one utterance at a time: a newer speak, or stop, ends the
// current one, whose completion then reports it ended. Every speak ends
// exactly once, also on a machine whose speech service cannot make a sound:
// an utterance whose sound has not begun within a time limit ends as "could
// not be spoken", and a service that stopped answering is cut loose.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <stop_token>
#include <string>
#include <thread>
#include <vector>

#include "core/clock.h"
#include "speech/speech_service.h"

namespace quilo {

class Speaker {
 public:
  // Runs once per speak: true when the utterance ended for any reason
  // (finished, stopped, replaced by a newer one), false when it could not be
  // spoken (no voice for the language, no speech service, no end reported
  // within the time limits).
  using Completion = std::function<void(bool finished)>;

  struct Limits {
    // Sound must begin within this, counted from the speak call (which may
    // have to start the service first).
    Clock::Duration start = std::chrono::seconds(10);
    // Once begun, an utterance that reports no end is let go after `start`
    // plus this much per character, slow Chinese speech included: a service
    // that claims to play but has no sound output, or died mid-sentence.
    Clock::Duration per_character = std::chrono::milliseconds(300);
  };

  // Talks to `service` from a thread of its own. `clock` must outlive it.
  Speaker(std::unique_ptr<SpeechService> service, const Clock& clock, Limits limits);
  // Ends the current utterance (its completion reports true) and lets go of
  // the service.
  ~Speaker();
  Speaker(const Speaker&) = delete;
  Speaker& operator=(const Speaker&) = delete;

  // Starts saying `text` in `language` (a page tag; empty for the service's
  // default voice) and returns at once; `done` runs later, on another
  // thread. A language that no voice speaks fails at once and leaves the
  // current utterance sounding; otherwise the current one ends first.
  void speak(std::string text, std::string language, Completion done);

  // Ends the current utterance, if there is one. Never waits on the service.
  void stop();

 private:
  struct Utterance {
    std::uint64_t generation;
    Completion done;
    std::optional<MessageId> message;  // once the service took it
    Clock::TimePoint deadline;         // for sound to begin, then for it to end
    std::size_t characters;
  };

  void submit(std::uint64_t generation, const std::string& text, const std::string& language,
              std::optional<Voice> voice);
  void on_progress(MessageId message, SpeechProgress progress);
  void finish(std::uint64_t generation, bool finished);
  void expire(std::uint64_t generation);
  // Sound began: the utterance now has until its length allows.
  void extend_deadline_locked();
  std::optional<Utterance> take_current_locked();
  void rearm_locked();
  void post_locked(std::function<void()> job);
  void serve_jobs();
  void watch_deadlines();

  std::unique_ptr<SpeechService> service_;
  const Clock& clock_;
  const Limits limits_;

  std::mutex mutex_;
  VoiceList voices_;  // from the last connection; null before the first
  std::optional<Utterance> current_;
  std::uint64_t generations_ = 0;
  // Events that arrived before the service told us the message's id.
  std::vector<std::pair<MessageId, SpeechProgress>> early_events_;
  std::deque<std::function<void()>> jobs_;
  std::condition_variable jobs_changed_;
  bool armed_ = false;            // the watchdog has a new deadline to wait for
  std::stop_source rearm_;        // ends the watchdog's current wait
  std::condition_variable arm_changed_;
  bool stopping_ = false;

  // Declared last: they start after everything above exists.
  std::jthread worker_;
  std::jthread watchdog_;
};

}  // namespace quilo
