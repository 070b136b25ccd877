// SPDX-License-Identifier: MIT
// The speech module's commands through the dispatcher, as the page calls
// them: `lookup_word` beside WordNet's own command-line tool `wn` looking up
// the same words (the ratio printed in the same run), and `detect_language`
// on a sentence and on a single word. Median and p99 of single requests.
//
// usage: speech_bench RESOURCES_DIR [WN_PROGRAM]
#include <unistd.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <string>

#include "core/child_process.h"
#include "core/clock.h"
#include "core/task_loop.h"
#include "latency.h"
#include "main/runtime.h"
#include "main/silent_shell.h"

namespace {

using namespace quilo;

// Common and rare words, all in both WordNet 3.0 (`wn`) and 3.1 (ours).
constexpr std::array<const char*, 16> kWords = {"run",   "hello",   "mouse",     "good",  "tomato",   "light",
                                                "bank",  "serene",  "quickly",   "table", "ephemeral", "walk",
                                                "water", "freedom", "photograph", "set"};

// Answers whether the command succeeded with a non-null value.
bool call(Dispatcher& dispatcher, std::string_view command, const Json& args) {
  bool answered = false;
  dispatcher.invoke(command, {.body = dump_json(args)}, [&](Answer answer) {
    answered = answer.status == Answer::Status::ok && !std::get<Json>(answer.value).is_null();
  });
  return answered;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: speech_bench RESOURCES_DIR [WN_PROGRAM]\n");
    return 2;
  }
  const std::string wn = argc > 2 ? argv[2] : "wn";
  auto data_dir = std::filesystem::temp_directory_path() / ("quilo-speech-bench-" + std::to_string(getpid()));
  TaskLoop main_queue;
  SilentShell shell;
  auto runtime = Runtime::start({.data_dir = data_dir, .resources_dir = argv[1]}, {shell, main_queue, shell});
  if (!runtime) {
    std::fprintf(stderr, "speech_bench: %s\n", runtime.error().message.c_str());
    return 1;
  }
  Dispatcher& dispatcher = (*runtime)->dispatcher();

  std::size_t next = 0;
  double ours = bench::measure("lookup_word (dispatcher)", 4000, 200, [&] {
    return call(dispatcher, "lookup_word", {{"word", kWords[next++ % kWords.size()]}});
  });
  SystemClock clock;
  double theirs = bench::measure("wn WORD -over (a process per lookup)", 400, 20, [&] {
    auto run = run_child_process({.argv = {wn, kWords[next++ % kWords.size()], "-over"}}, clock);
    return run && run->exit_status > 0;  // wn exits with the number of senses it found
  });
  if (ours > 0 && theirs > 0) std::printf("lookup_word is %.1f times faster than wn (median against median)\n", theirs / ours);

  bench::measure("detect_language, a sentence", 4000, 200, [&] {
    return call(dispatcher, "detect_language", {{"text", "The weather is nice today, let's go for a walk in the park."}});
  });
  bench::measure("detect_language, a Chinese sentence", 4000, 200, [&] {
    return call(dispatcher, "detect_language", {{"text", "今天天气很好，我们去公园散步吧。"}});
  });
  bench::measure("detect_language, a single word (dictionary fallback)", 4000, 200,
                 [&] { return call(dispatcher, "detect_language", {{"text", "serene"}}); });

  runtime->reset();
  std::filesystem::remove_all(data_dir);
  return 0;
}
