// SPDX-License-Identifier: MIT
#include "speech/speech_commands.h"

#include <gtest/gtest.h>

#include <future>

#include "core/clock.h"
#include "core/worker_pool.h"
#include "dictionary_fixture.h"
#include "speech/speech_dispatcher.h"

namespace quilo {
namespace {

// The commands as the page calls them. No speech service listens at the
// speaker's address, as on a desktop without one.
class SpeechCommandsTest : public ::testing::Test {
 protected:
  // call blocks until the dispatcher's callback, run on the pool, fills the promise. Capturing by
  // reference is sound because get() waits before the promise leaves scope.
  Answer call(std::string_view name, std::string body) {
    std::promise<Answer> answer;
    dispatcher_.invoke(name, {.body = std::move(body)}, [&](Answer a) { answer.set_value(std::move(a)); });
    return answer.get_future().get();
  }

  // A single-word dictionary that has both pronunciations and one form.
  test::DictionaryFile words_{{{"ox", R"({"senses":[["n.","a bovine"]],"uk":["ɒks"],"us":["ɑks"],"forms":["oxen"]})"}}};
  LocalDictionary dictionary_{words_.path()};
  LanguageDetector detector_{dictionary_};
  ManualClock clock_;
  // The speaker points at a socket path inside the temp directory, where nothing is listening.
  Speaker speaker_{std::make_unique<SpeechDispatcher>("unix_socket:" + (words_.resources() / "no.sock").string()),
                   clock_, Speaker::Limits{}};
  WorkerPool pool_{2};
  Dispatcher dispatcher_{pool_};
  // The comma expression runs bind_speech_commands while the fixture is being constructed, after
  // every member above it exists, so the commands are bound before any test body runs.
  bool bound_ = (bind_speech_commands(dispatcher_, {speaker_, dictionary_, detector_}), true);
};

TEST_F(SpeechCommandsTest, SpeakRefusesBlankTextAndNul) {
  using namespace std::string_literals;
  for (std::string body : {R"({"text":"","language":"en-US"})"s, R"({"text":" \n\u3000","language":"en-US"})"s,
                           R"({"text":"a\u0000b","language":"en-US"})"s, R"({"text":"hello","language":"en\u0000"})"s}) {
    Answer answer = call("speak", body);
    EXPECT_EQ(answer.status, Answer::Status::failed) << body;
    EXPECT_EQ(answer.error, "invalid_input") << body;
  }
}

TEST_F(SpeechCommandsTest, SpeakWithoutASpeechServiceIsVoiceUnavailable) {
  // With no service, speak fails as voice_unavailable, but stop_speech still answers ok.
  Answer answer = call("speak", R"({"text":"hello","language":"en-US"})");
  EXPECT_EQ(answer.status, Answer::Status::failed);
  EXPECT_EQ(answer.error, "voice_unavailable");
  EXPECT_EQ(call("stop_speech", "{}").status, Answer::Status::ok);
}

TEST_F(SpeechCommandsTest, LookupWordAnswersTheEntryNullOrDictionaryError) {
  // "Ox" is found under the lower-case key "ox", and the answer is the built entry.
  Answer found = call("lookup_word", R"({"word":"Ox"})");
  ASSERT_EQ(found.status, Answer::Status::ok);
  EXPECT_EQ(std::get<Json>(found.value)["forms"], Json::parse(R"(["oxen"])"));
  Answer missing = call("lookup_word", R"({"word":"zebra"})");
  ASSERT_EQ(missing.status, Answer::Status::ok);
  EXPECT_TRUE(std::get<Json>(missing.value).is_null());

  // Once the file is removed, the same dictionary object answers dictionary_error instead of null.
  std::filesystem::remove(words_.path());
  Answer broken = call("lookup_word", R"({"word":"ox"})");
  EXPECT_EQ(broken.status, Answer::Status::failed);
  EXPECT_EQ(broken.error, "dictionary_error");
}

TEST_F(SpeechCommandsTest, DetectLanguageAnswersATagOrNull) {
  Answer chinese = call("detect_language", R"({"text":"今天天气很好"})");
  ASSERT_EQ(chinese.status, Answer::Status::ok);
  EXPECT_EQ(std::get<Json>(chinese.value), "zh-Hans");
  // "ox" is too short for the recogniser, so it is tagged through the dictionary fallback.
  Answer word = call("detect_language", R"({"text":"ox"})");
  EXPECT_EQ(std::get<Json>(word.value), "en");
  Answer none = call("detect_language", R"({"text":"  "})");
  ASSERT_EQ(none.status, Answer::Status::ok);
  EXPECT_TRUE(std::get<Json>(none.value).is_null());
}

}  // namespace
}  // namespace quilo
