// SPDX-License-Identifier: MIT
#include "speech/speaker.h"

#include <pthread.h>

#include <algorithm>
#include <csignal>

#include "core/unicode_text.h"

namespace quilo {

Speaker::Speaker(std::unique_ptr<SpeechService> service, const Clock& clock, Limits limits)
    : service_(std::move(service)),
      clock_(clock),
      limits_(limits),
      worker_([this] { serve_jobs(); }),
      watchdog_([this] { watch_deadlines(); }) {}

Speaker::~Speaker() {
  std::optional<Utterance> current;
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
    current = take_current_locked();
    jobs_.clear();
    rearm_.request_stop();
    jobs_changed_.notify_all();
    arm_changed_.notify_all();
  }
  // A call stuck on a silent service returns, so the worker can be joined.
  service_->interrupt();
  worker_.join();
  watchdog_.join();
  // Before the members its listener uses go away.
  service_.reset();
  if (current) current->done(true);
}

void Speaker::speak(std::string text, std::string language, Completion done) {
  std::optional<Utterance> replaced;
  std::optional<Voice> voice;
  bool no_voice = false;
  {
    std::lock_guard lock(mutex_);
    // Before the first connection there is no voice list yet, and nothing
    // sounding either: the worker chooses then.
    if (voices_) {
      voice = choose_voice(language.empty() ? voices_->default_language : language, voices_->voices);
      // Without a voice nothing changes, above all not what is sounding now.
      no_voice = !voice;
    }
  }
  if (no_voice) return done(false);
  {
    std::lock_guard lock(mutex_);
    replaced = take_current_locked();
    std::uint64_t generation = ++generations_;
    current_ = Utterance{.generation = generation,
                         .done = std::move(done),
                         .deadline = clock_.now() + limits_.start,
                         .characters = code_point_count(text)};
    early_events_.clear();
    rearm_locked();
    post_locked([this, generation, text = std::move(text), language = std::move(language), voice] {
      submit(generation, text, language, voice);
    });
  }
  if (replaced) replaced->done(true);
}

void Speaker::stop() {
  std::optional<Utterance> current;
  {
    std::lock_guard lock(mutex_);
    current = take_current_locked();
    if (!current) return;
    rearm_locked();
    post_locked([this] {
      // Nothing to tell anyone if this fails: the utterance already ended
      // for the caller, and a broken connection is replaced on the next speak.
      (void)service_->cancel();
    });
  }
  current->done(true);
}

void Speaker::submit(std::uint64_t generation, const std::string& text, const std::string& language,
                     std::optional<Voice> voice) {
  auto voices = service_->connect([this](MessageId message, SpeechProgress progress) { on_progress(message, progress); });
  if (!voices) return finish(generation, false);
  {
    std::lock_guard lock(mutex_);
    voices_ = *voices;
    if (!current_ || current_->generation != generation) return;  // replaced or stopped meanwhile
  }
  if (!voice) voice = choose_voice(language.empty() ? (*voices)->default_language : language, (*voices)->voices);
  if (!voice) return finish(generation, false);
  // Immediately, not at a word boundary: the older utterance is over.
  if (!service_->cancel()) return finish(generation, false);
  auto message = service_->say(text, voice->name);
  if (!message) return finish(generation, false);

  std::optional<Utterance> ended;
  {
    std::lock_guard lock(mutex_);
    if (!current_ || current_->generation != generation) return;
    current_->message = *message;
    for (auto [early, progress] : early_events_) {
      if (early != *message || !current_) continue;
      if (progress == SpeechProgress::ended) ended = take_current_locked();
      else extend_deadline_locked();
    }
    early_events_.clear();
    if (ended) rearm_locked();
  }
  if (ended) ended->done(true);
}

void Speaker::on_progress(MessageId message, SpeechProgress progress) {
  std::optional<Utterance> ended;
  {
    std::lock_guard lock(mutex_);
    if (!current_) return;
    if (!current_->message) {
      early_events_.emplace_back(message, progress);
      return;
    }
    if (*current_->message != message) return;  // an older utterance, already over for its caller
    if (progress == SpeechProgress::started) return extend_deadline_locked();
    ended = take_current_locked();
    rearm_locked();
  }
  ended->done(true);
}

void Speaker::finish(std::uint64_t generation, bool finished) {
  std::optional<Utterance> ended;
  {
    std::lock_guard lock(mutex_);
    if (!current_ || current_->generation != generation) return;
    ended = take_current_locked();
    rearm_locked();
  }
  ended->done(finished);
}

void Speaker::expire(std::uint64_t generation) {
  std::optional<Utterance> ended;
  {
    std::lock_guard lock(mutex_);
    // A report that moved the deadline just as the old one passed does not
    // save the utterance: its limit had run out.
    if (!current_ || current_->generation != generation) return;
    ended = take_current_locked();
    rearm_locked();
  }
  // The service never made a sound, or stopped reporting: whatever call of
  // ours waits on it is released, and the next speak connects afresh. Even
  // if it claimed to begin, the user cannot have heard it to the end.
  service_->interrupt();
  ended->done(false);
}

void Speaker::extend_deadline_locked() {
  current_->deadline = clock_.now() + limits_.start + limits_.per_character * current_->characters;
  rearm_locked();
}

std::optional<Speaker::Utterance> Speaker::take_current_locked() {
  std::optional<Utterance> taken = std::move(current_);
  current_.reset();
  return taken;
}

void Speaker::rearm_locked() {
  rearm_.request_stop();
  rearm_ = std::stop_source();
  armed_ = current_.has_value();
  arm_changed_.notify_all();
}

void Speaker::post_locked(std::function<void()> job) {
  jobs_.push_back(std::move(job));
  jobs_changed_.notify_all();
}

void Speaker::serve_jobs() {
  // A service that went away must fail our writes (EPIPE), not end the
  // program with SIGPIPE. Blocked in this thread only, the one that writes.
  sigset_t pipe;
  sigemptyset(&pipe);
  sigaddset(&pipe, SIGPIPE);
  pthread_sigmask(SIG_BLOCK, &pipe, nullptr);
  for (;;) {
    std::function<void()> job;
    {
      std::unique_lock lock(mutex_);
      jobs_changed_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
      if (stopping_) return;
      job = std::move(jobs_.front());
      jobs_.pop_front();
    }
    job();
  }
}

void Speaker::watch_deadlines() {
  for (;;) {
    std::unique_lock lock(mutex_);
    arm_changed_.wait(lock, [this] { return stopping_ || armed_; });
    if (stopping_) return;
    armed_ = false;
    if (!current_) continue;
    const auto deadline = current_->deadline;
    const auto generation = current_->generation;
    std::stop_token rearmed = rearm_.get_token();
    lock.unlock();
    if (clock_.wait_until(deadline, rearmed)) expire(generation);
  }
}

}  // namespace quilo
