// SPDX-License-Identifier: MIT
// The command side alone: one plain command decoded, run on a real settings
// store and answered, without any transport.
#include <benchmark/benchmark.h>

#include "bench_runtime.h"

namespace {

using namespace quilo;

void run_command(benchmark::State& state, std::string_view command, std::string body) {
  BenchRuntime runtime;
  if (!runtime.get()) {
    state.SkipWithError(runtime.error().message.c_str());
    return;
  }
  for (auto _ : state) {
    bool ok = false;
    runtime.get()->dispatcher().invoke(command, {.body = body}, [&](Answer a) { ok = a.status == Answer::Status::ok; });
    if (!ok) state.SkipWithError("command failed");
  }
}

void BM_GetPreferences(benchmark::State& state) { run_command(state, "get_preferences", "{}"); }
void BM_UiOptions(benchmark::State& state) { run_command(state, "ui_options", "{}"); }
BENCHMARK(BM_GetPreferences);
BENCHMARK(BM_UiOptions);

}  // namespace

BENCHMARK_MAIN();
