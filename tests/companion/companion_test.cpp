// SPDX-License-Identifier: MIT
// quilo-translation as the main program sees it: a process with JSON on
// standard input, the translation on standard output and an exit code,
// translating with the Apertium pairs that the bootstrap installs.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <fstream>
#include <future>

#include "apertium_modes.h"
#include "core/child_process.h"
#include "support/at_exit.h"
#include "support/temp_dir.h"
#include "translation_request.h"

namespace quilo {
namespace {

using namespace std::chrono_literals;
using companion::choose_mode;
using companion::decode_request;

TEST(CompanionRequest, DecodesTheThreeStringsByName) {
  auto request = decode_request(R"({"text":"Hi","target":"es","source":"en","extra":1})");
  ASSERT_TRUE(request);
  EXPECT_EQ(request->text, "Hi");
  EXPECT_EQ(request->source, "en");
  EXPECT_EQ(request->target, "es");
  for (std::string_view bad :
       {"", "not json", "[]", R"({"source":"en","target":"es"})", R"({"source":"en","target":"es","text":5})",
        R"({"source":null,"target":"es","text":""})", "{\"source\":\"en\",\"target\":\"es\",\"text\":\"\xff\"}"}) {
    EXPECT_FALSE(decode_request(bad)) << bad;
  }
}

TEST(ApertiumModes, ChoosesThePlainModeOfThePair) {
  // As `apertium -l` lists the pairs the bootstrap installs.
  const std::string installed =
      "  eco-es-fr\n  eco-fr-es\n  eng-spa\n  es-fr\n  es-pt\n  es-pt_BR\n  fr-es\n  ita-spa\n  pt-es\n"
      "  spa-eng\n  spa-eng_US\n  spa-ita\n";
  struct Case {
    std::string_view source, target;
    std::optional<std::string> mode;
  };
  const Case cases[] = {
      {"en", "es", "eng-spa"}, {"es", "en", "spa-eng"}, {"fr", "es", "fr-es"},
      {"es", "fr", "es-fr"},   {"es", "pt", "es-pt"},   {"pt", "es", "pt-es"},
      {"it", "es", "ita-spa"}, {"es", "it", "spa-ita"}, {"en", "ja", {}},
      {"en", "en", {}},        {"zh-Hans", "en", {}},   {"es", "eng", {}},
      {"EN", "es", {}},        {"fr", "pt", {}},        {"", "", {}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(choose_mode(c.source, c.target, installed), c.mode) << c.source << " → " << c.target;
  }
}

// Runs the built companion with `input`; `path` replaces PATH when given.
ChildOutput run_companion(std::string input, std::optional<std::string> path = {}, std::stop_token stop = {}) {
  ChildCommand command{.argv = {QUILO_COMPANION}, .input = std::move(input)};
  if (path) command.extra_env.push_back("PATH=" + *path);
  SystemClock clock;
  return std::move(run_child_process(command, clock, stop).value());
}

struct Outcome {
  int exit_status;
  std::string out;
  bool operator==(const Outcome&) const = default;
};
std::ostream& operator<<(std::ostream& out, const Outcome& o) { return out << o.exit_status << " '" << o.out << "'"; }
Outcome outcome(const ChildOutput& output) { return {output.exit_status, output.out}; }

TEST(Companion, TranslatesInstalledPairsWithApertium) {
  struct Case {
    std::string request;
    Outcome expected;
  };
  const Case cases[] = {
      {R"({"source":"en","target":"es","text":"Hello"})", {0, "Hola"}},
      {R"({"source":"es","target":"pt","text":"Hola amigo"})", {0, "Olá amigo"}},
      {R"({"source":"en","target":"ja","text":"Hello"})", {4, ""}},
      {R"({"source":"zh-Hans","target":"en","text":"你好"})", {4, ""}},
      {R"({"source":"en","target":"es"})", {2, ""}},
      {"Hello", {2, ""}},
  };
  for (const Case& c : cases) EXPECT_EQ(outcome(run_companion(c.request)), c.expected) << c.request;
}

// A stand-in "apertium" in a folder of its own, for the ways Apertium itself fails.
class StandInApertium {
 public:
  explicit StandInApertium(std::string_view script) {
    std::filesystem::path program = dir_.path() / "apertium";
    std::ofstream(program) << "#!/bin/sh\n" << script << "\n";
    chmod(program.c_str(), 0755);
  }
  std::string search_path() const { return dir_.path().string() + ":/usr/bin:/bin"; }

 private:
  test::TempDir dir_;
};

TEST(Companion, ReportsASystemWithoutTranslationAndFailedTranslations) {
  const std::string request = R"({"source":"en","target":"es","text":"Hello"})";
  test::TempDir empty;
  EXPECT_EQ(outcome(run_companion(request, empty.path().string())), (Outcome{1, ""}));
  // A malformed request is reported before anything else is looked at.
  EXPECT_EQ(outcome(run_companion("{", empty.path().string())), (Outcome{2, ""}));

  StandInApertium cannot_list("exit 1");
  EXPECT_EQ(outcome(run_companion(request, cannot_list.search_path())), (Outcome{1, ""}));
  StandInApertium fails(R"(if [ "$1" = -l ]; then echo "  eng-spa"; else echo "Error" >&2; exit 1; fi)");
  EXPECT_EQ(outcome(run_companion(request, fails.search_path())), (Outcome{2, ""}));
  // More text than a pipe holds, to an Apertium that never reads it: a
  // failed write, not a companion killed by SIGPIPE.
  const std::string long_request = R"({"source":"en","target":"es","text":")" + std::string(1 << 20, 'a') + R"("})";
  EXPECT_EQ(outcome(run_companion(long_request, fails.search_path())), (Outcome{2, ""}));
}

// Under a display (scripts and CTest run this case under Xvfb), a
// translation still running after a second shows the window, and its
// button cancels.
TEST(CompanionWindow, CancelButtonEndsALongTranslation) {
  if (!std::getenv("DISPLAY")) GTEST_SKIP() << "needs a display";
  StandInApertium slow(R"(if [ "$1" = -l ]; then echo "  eng-spa"; else exec sleep 1000; fi)");
  std::stop_source give_up;
  auto running = std::async(std::launch::async, [&] {
    return run_companion(R"({"source":"en","target":"es","text":"Hello"})", slow.search_path(), give_up.get_token());
  });
  // Whatever fails below, the companion does not outlive the test.
  test::AtExit give_up_at_the_end([&] { give_up.request_stop(); });

  SystemClock clock;
  auto xdotool = [&](std::vector<std::string> args) {
    args.insert(args.begin(), "xdotool");
    // A bound for a broken display, not a measurement.
    auto output = run_child_process({.argv = std::move(args), .timeout = 30s}, clock);
    EXPECT_TRUE(output && output->exit_status == 0) << (output ? output->err : output.error().code);
    return output ? output->out : std::string();
  };
  std::string window = xdotool({"search", "--sync", "--onlyvisible", "--name", "^Quilo · 本机翻译$"});
  window = window.substr(0, window.find('\n'));
  ASSERT_FALSE(window.empty());
  std::string geometry = xdotool({"getwindowgeometry", "--shell", window});
  auto value = [&](std::string_view name) {
    auto at = geometry.find(std::string(name) + "=");
    return std::stoi(geometry.substr(at + name.size() + 1));
  };
  // The button is the last row: centred, its middle about 33 pixels above the bottom edge.
  xdotool({"mousemove", "--window", window, std::to_string(value("WIDTH") / 2), std::to_string(value("HEIGHT") - 33),
           "click", "1"});

  ASSERT_EQ(running.wait_for(30s), std::future_status::ready);
  EXPECT_EQ(outcome(running.get()), (Outcome{3, ""}));
}

}  // namespace
}  // namespace quilo
