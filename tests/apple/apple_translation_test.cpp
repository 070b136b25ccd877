// SPDX-License-Identifier: MIT
#include "apple/apple_translation.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <future>

#include "apple/apple_commands.h"
#include "support/temp_dir.h"

namespace quilo {
namespace {

using namespace std::chrono_literals;

// Stand-in companions are shell scripts in a folder of their own, beside a
// stand-in "apertium" that only has to exist for the system to count as
// able to translate.
class AppleTranslationTest : public ::testing::Test {
 protected:
  test::TempDir dir_;
  ManualClock clock_;
  std::filesystem::path companion_ = dir_.path() / "quilo-translation";
  std::string search_path_ = dir_.path().string() + ":/usr/bin:/bin";

  void SetUp() override { write_program(dir_.path() / "apertium", "exit 0"); }

  static void write_program(const std::filesystem::path& path, std::string_view body, mode_t mode = 0755) {
    std::ofstream(path) << "#!/bin/sh\n" << body << "\n";
    chmod(path.c_str(), mode);
  }
  AppleTranslation apple(std::string search_path = {}) const {
    return AppleTranslation(companion_, search_path.empty() ? search_path_ : search_path, clock_);
  }
  Result<std::string> translate(std::string_view companion_body, std::stop_token stop = {}) {
    write_program(companion_, companion_body);
    return apple().run("Hello", "en", "es", stop);
  }
};

TEST_F(AppleTranslationTest, MapsEveryWayTheCompanionEnds) {
  struct Case {
    std::string_view companion;
    Result<std::string> expected;
  };
  const Case cases[] = {
      {"printf Hola", "Hola"},
      {"cat", R"({"source":"en","target":"es","text":"Hello"})"},  // the request, keys sorted
      {"exit 0", ""},                                              // nothing printed is an empty translation
      {"printf '  Hola\\n'", "  Hola\n"},                          // not trimmed
      {"echo 'a warning' >&2; printf Hola", "Hola"},               // standard error is not part of it
      {"printf %s \"$PATH\"", search_path_},                       // the companion looks where we looked
      {"printf '\\377'", fail("apple_failed")},                    // not UTF-8
      {"printf Hola; exit 1", fail("apple_failed")},
      {"exit 2", fail("apple_failed")},
      {"exit 3", fail("cancelled")},
      {"exit 4", fail("apple_language")},
      {"exit 5", fail("apple_failed")},
      {"kill -KILL $$", fail("apple_failed")},
  };
  for (const Case& c : cases) {
    auto translated = translate(c.companion);
    ASSERT_EQ(translated.has_value(), c.expected.has_value()) << c.companion;
    if (c.expected) EXPECT_EQ(*translated, *c.expected) << c.companion;
    else EXPECT_EQ(translated.error().code, c.expected.error().code) << c.companion;
  }
}

TEST_F(AppleTranslationTest, UnavailableWithoutApertiumOrCompanion) {
  EXPECT_FALSE(apple().available());  // no companion yet
  EXPECT_EQ(apple().run("Hello", "en", "es").error().code, "apple_unavailable");

  write_program(companion_, "printf Hola");
  EXPECT_TRUE(apple().available());
  AppleTranslation without_apertium = apple("/nonexistent:/usr/games");
  EXPECT_FALSE(without_apertium.available());
  EXPECT_EQ(without_apertium.run("Hello", "en", "es").error().code, "apple_unavailable");

  write_program(companion_, "printf Hola", 0644);  // there, but cannot be started
  EXPECT_EQ(apple().run("Hello", "en", "es").error().code, "apple_unavailable");
}

TEST_F(AppleTranslationTest, AHangingCompanionIsKilledOnCancelAndAtTheDeadline) {
  // The companion's grandchild holds standard output too: run() only comes
  // back once the whole process group is gone.
  const char* hanging = "sleep 1000 & wait";
  {
    std::stop_source stop;
    auto running = std::async(std::launch::async, [&] { return translate(hanging, stop.get_token()); });
    clock_.await_waiters(1);
    stop.request_stop();
    EXPECT_EQ(running.get().error().code, "cancelled");
  }
  {
    auto running = std::async(std::launch::async, [&] { return translate(hanging); });
    clock_.await_waiters(1);
    clock_.advance(AppleTranslation::kDeadline - 1s);
    EXPECT_NE(running.wait_for(0s), std::future_status::ready);
    clock_.advance(1s);
    EXPECT_EQ(running.get().error().code, "timeout");
  }
}

TEST_F(AppleTranslationTest, AvailabilityCommandFollowsTheCompanionFile) {
  WorkerPool pool(1);
  Dispatcher dispatcher(pool);
  AppleTranslation translation = apple();
  bind_apple_commands(dispatcher, translation);
  auto available = [&] {
    Json answer;
    dispatcher.invoke("apple_available", {.body = "{}"}, [&](Answer a) { answer = std::get<Json>(a.value); });
    return answer;
  };
  EXPECT_EQ(available(), false);
  write_program(companion_, "printf Hola");
  EXPECT_EQ(available(), true);
}

}  // namespace
}  // namespace quilo
