// SPDX-License-Identifier: MIT
// The command side alone: one plain command decoded, run on a real settings
// store and answered, without any transport.
#include <benchmark/benchmark.h>

#include <filesystem>

#include "core/task_loop.h"
#include "main/runtime.h"
#include "main/silent_shell.h"

namespace {

using namespace quilo;

void run_command(benchmark::State& state, std::string_view command, std::string body) {
  auto dir = std::filesystem::temp_directory_path() / ("quilo-bench-" + std::to_string(getpid()));
  TaskLoop main_queue;
  SilentShell shell;
  auto runtime = Runtime::start({.data_dir = dir}, {shell, main_queue, shell});
  if (!runtime) {
    state.SkipWithError(runtime.error().message.c_str());
    return;
  }
  for (auto _ : state) {
    bool ok = false;
    (*runtime)->dispatcher().invoke(command, {.body = body}, [&](Answer a) { ok = a.status == Answer::Status::ok; });
    if (!ok) state.SkipWithError("command failed");
  }
  runtime->reset();
  std::filesystem::remove_all(dir);
}

void BM_GetPreferences(benchmark::State& state) { run_command(state, "get_preferences", "{}"); }
void BM_UiOptions(benchmark::State& state) { run_command(state, "ui_options", "{}"); }
BENCHMARK(BM_GetPreferences);
BENCHMARK(BM_UiOptions);

}  // namespace

BENCHMARK_MAIN();
