// SPDX-License-Identifier: MIT
#include "gateway/apertium_engine.h"

#include <chrono>

#include "apertium_modes.h"
#include "core/child_process.h"
#include "core/clock.h"
#include "core/unicode_text.h"

namespace quilo::gateway {

namespace {

// One clock serves both child runs in this file, the mode listing in open and each translation.
const SystemClock system_clock;
// Bound on one translation run; the mode listing in open has its own 10-second bound.
constexpr std::chrono::seconds translation_limit{60};

}  // namespace

Result<ApertiumEngine> ApertiumEngine::open(std::string program) {
  // The mode list is read only here and kept as modes_, so a pair installed after open is not
  // offered until a new engine is opened.
  auto listed = run_child_process({.argv = {program, "-l"}, .timeout = std::chrono::seconds(10)}, system_clock);
  if (!listed || listed->exit_status != 0) return fail("provider_unavailable", "cannot list the Apertium modes");
  return ApertiumEngine(std::move(program), std::move(listed->out));
}

Result<std::string> ApertiumEngine::translate(std::string_view text, std::string_view source, std::string_view target,
                                              std::stop_token stop) const {
  auto mode = companion::choose_mode(source, target, modes_);
  if (!mode) return fail("provider_unavailable", "no Apertium pair for " + std::string(source) + "-" + std::string(target));
  // -u: no marks on unknown words; the reader sees the word as it was written.
  auto run = run_child_process(
      {.argv = {program_, "-u", *mode}, .input = std::string(text), .timeout = translation_limit}, system_clock, stop);
  if (!run) {
    // Cancellation and timeout keep their own codes so the caller can tell them apart from a
    // program that could not be run, which becomes provider_unavailable.
    if (run.error().code == "cancelled" || run.error().code == "timeout") return fail(run.error());
    return fail("provider_unavailable", run.error().message);
  }
  if (run->exit_status != 0) return fail("provider_error", "apertium exited with " + std::to_string(run->exit_status));
  std::string translation = std::move(run->out);
  while (!translation.empty() && (translation.back() == '\n' || translation.back() == ' ')) translation.pop_back();
  if (is_blank(translation)) return fail("incomplete", "apertium wrote nothing");
  return translation;
}

}  // namespace quilo::gateway
