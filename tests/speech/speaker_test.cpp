// SPDX-License-Identifier: MIT
// Speech output through the real speech service: with_speech_dispatcher.sh
// starts two private speech-dispatcher instances with espeak-ng, one that
// plays into a null audio output and one whose audio output cannot open, as
// on a machine without sound, and passes their sockets in the environment.
#include "speech/speaker.h"

#include <gtest/gtest.h>
#include <speech-dispatcher/libspeechd.h>

#include <chrono>
#include <cstdlib>
#include <future>
#include <thread>

#include "speech/speech_dispatcher.h"

namespace quilo {
namespace {

using namespace std::chrono_literals;

std::string socket_from(const char* variable) {
  const char* path = std::getenv(variable);
  return path ? path : "";
}

// One speak call's ending, as the `speak` command waits for it.
struct Ending {
  std::shared_ptr<std::promise<bool>> promise = std::make_shared<std::promise<bool>>();
  std::shared_future<bool> future = promise->get_future().share();
  Speaker::Completion completion() {
    return [promise = promise](bool finished) { promise->set_value(finished); };
  }
  bool ended() const { return future.wait_for(0s) == std::future_status::ready; }
};

// Another client of the same service, used to hold every current client's
// speech (PAUSE ALL), so that an utterance stays current for as long as a
// test needs it: no race against how fast the null output "plays".
class Holder {
 public:
  explicit Holder(const std::string& socket) {
    SPDConnectionAddress address{};
    address.method = SPD_METHOD_UNIX_SOCKET;
    path_ = socket;
    address.unix_socket_name = path_.data();
    char* error = nullptr;
    connection_ = spd_open2("quilo-test", "holder", nullptr, SPD_MODE_SINGLE, &address, 0, &error);
    std::free(error);
  }
  ~Holder() {
    if (!connection_) return;
    spd_resume_all(connection_);
    spd_close(connection_);
  }
  bool hold_everyone() { return connection_ && spd_pause_all(connection_) == 0; }

 private:
  std::string path_;
  SPDConnection* connection_ = nullptr;
};

class SpeakerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (socket_.empty()) GTEST_SKIP() << "run through with_speech_dispatcher.sh";
  }

  // A first utterance connects the speaker, so that a hold reaches it.
  void connect_speaker() {
    Ending warm_up;
    speaker_.speak("ready", "en-US", warm_up.completion());
    ASSERT_TRUE(warm_up.future.get());
  }

  const std::string socket_ = socket_from("QUILO_SPEECHD_SOCKET");
  // Never advanced unless a test says so: an utterance ends by the service's
  // own report, not by a time limit.
  ManualClock clock_;
  Speaker speaker_{std::make_unique<SpeechDispatcher>("unix_socket:" + socket_), clock_, Speaker::Limits{}};
};

TEST_F(SpeakerTest, EverySupportedLanguageIsSpokenToItsEnd) {
  struct Case { std::string text, language; };
  for (const auto& c : {Case{"Hello there.", "en-US"}, Case{"Good morning.", "en-GB"}, Case{"你好，世界。", "zh-Hans"},
                        Case{"語言學", "zh-Hant"}, Case{"Default voice.", ""}}) {
    Ending ending;
    speaker_.speak(c.text, c.language, ending.completion());
    EXPECT_TRUE(ending.future.get()) << c.language;
  }
}

TEST_F(SpeakerTest, ANewerSpeakEndsTheOlderOneAsItStarts) {
  connect_speaker();
  Holder holder(socket_);
  ASSERT_TRUE(holder.hold_everyone());
  Ending first, second;
  speaker_.speak("The first sentence, which is never heard to its end.", "en-US", first.completion());
  EXPECT_FALSE(first.ended());
  speaker_.speak("The second sentence.", "en-GB", second.completion());
  ASSERT_TRUE(first.ended()) << "the older call returns as the newer starts";
  EXPECT_TRUE(first.future.get());
  EXPECT_FALSE(second.ended());
  speaker_.stop();
  EXPECT_TRUE(second.future.get());
}

TEST_F(SpeakerTest, StopWithNothingSoundingDoesNothing) {
  speaker_.stop();
  connect_speaker();
  speaker_.stop();
  Ending after;
  speaker_.speak("Still speaking.", "en-US", after.completion());
  EXPECT_TRUE(after.future.get());
}

TEST_F(SpeakerTest, ALanguageWithoutVoiceFailsAndLeavesTheCurrentUtteranceSounding) {
  Ending unknown_first;
  speaker_.speak("nothing", "qaa", unknown_first.completion());
  EXPECT_FALSE(unknown_first.future.get()) << "decided once the voices are known";

  Holder holder(socket_);
  ASSERT_TRUE(holder.hold_everyone());
  Ending sounding, unknown;
  speaker_.speak("A sentence that keeps sounding.", "en-US", sounding.completion());
  speaker_.speak("nothing", "qaa", unknown.completion());
  ASSERT_TRUE(unknown.ended());
  EXPECT_FALSE(unknown.future.get());
  EXPECT_FALSE(sounding.ended());
  speaker_.stop();
  EXPECT_TRUE(sounding.future.get());
}

TEST(SilentSpeaker, EverySpeakEndsOnAServiceThatCannotMakeASound) {
  const std::string socket = socket_from("QUILO_SPEECHD_SILENT_SOCKET");
  if (socket.empty()) GTEST_SKIP() << "run through with_speech_dispatcher.sh";
  ManualClock clock;
  Speaker speaker(std::make_unique<SpeechDispatcher>("unix_socket:" + socket), clock, Speaker::Limits{});
  for (const char* text : {"Hello.", "Hello again."}) {
    Ending ending;
    speaker.speak(text, "en-US", ending.completion());
    // Past the time limits the call ends as "could not be spoken", whether
    // or not the service claimed to begin. Deadlines are absolute, so moving
    // time on before the watchdog waits is as good as after.
    while (!ending.ended()) {
      clock.advance(std::chrono::hours(24));
      std::this_thread::yield();
    }
    EXPECT_FALSE(ending.future.get()) << text;
  }
}

}  // namespace
}  // namespace quilo
