// SPDX-License-Identifier: MIT
#include "apple/apple_translation.h"

#include <unistd.h>

#include <future>
#include <ranges>

#include "core/child_process.h"
#include "core/json.h"
#include "core/unicode_text.h"

namespace quilo {

namespace {

// The companion's exit codes that mean more than "it failed" (1: no system
// translation, 2: a bad request or a failed translation, or any other).
enum CompanionExit { translated = 0, user_cancelled = 3, unsupported = 4 };

// Looks through each ':'-separated folder for an executable regular file named `program`: for
// "/usr/bin::/opt/bin" it tries /usr/bin/apertium, skips the empty entry, then tries
// /opt/bin/apertium.
bool program_on_path(std::string_view program, std::string_view search_path) {
  for (auto folder : std::views::split(search_path, ':')) {
    std::string_view dir(folder.begin(), folder.end());
    if (dir.empty()) continue;  // the current folder is no place to find system tools
    std::filesystem::path candidate = std::filesystem::path(dir) / program;
    // With the error_code overload, a missing or unreadable folder counts as not found instead of
    // throwing.
    std::error_code error;
    if (std::filesystem::is_regular_file(candidate, error) && access(candidate.c_str(), X_OK) == 0) return true;
  }
  return false;
}

// Exit status 0 gives the standard output if it is valid UTF-8, 3 and 4 map to their own codes,
// and 1, 2 or any other status gives "apple_failed" with the number in the message.
Result<std::string> outcome(ChildOutput output) {
  switch (output.exit_status) {
    case translated:
      if (!is_valid_utf8(output.out)) return fail("apple_failed", "the translation is not UTF-8");
      return std::move(output.out);
    case user_cancelled:
      return fail("cancelled");
    case unsupported:
      return fail("apple_language");
    default:
      return fail("apple_failed", "companion exit status " + std::to_string(output.exit_status));
  }
}

}  // namespace

AppleTranslation::AppleTranslation(std::filesystem::path companion, std::string search_path, const Clock& clock)
    : companion_(std::move(companion)), search_path_(std::move(search_path)), clock_(clock) {}

// Checked afresh on each call, so a companion or Apertium installed later is seen at once.
bool AppleTranslation::available() const {
  std::error_code error;
  return std::filesystem::is_regular_file(companion_, error) && program_on_path("apertium", search_path_);
}

void AppleTranslation::start(std::string_view text, std::string_view source, std::string_view target,
                             std::stop_token stop, std::function<void(Result<std::string>)> done) const {
  // Here `done` runs at once on the caller's thread, before any child is started.
  if (!available()) return done(fail("apple_unavailable"));
  // The companion gets as its PATH the same value that available() searched, so it finds the
  // Apertium that was checked for; the request is one JSON object on its standard input.
  ChildCommand command{.argv = {companion_.string()},
                       .extra_env = {"PATH=" + search_path_},
                       .input = dump_json(Json{{"source", source}, {"target", target}, {"text", text}}),
                       .timeout = kDeadline};
  start_child_process(command, clock_, std::move(stop), [done = std::move(done)](Result<ChildOutput> output) {
    // For a failure to start or watch the child, cancellation and timeout keep their code, a
    // failed spawn reads as unavailable, and anything else reads as a failed translation.
    if (!output) {
      const std::string& code = output.error().code;
      if (code == "cancelled" || code == "timeout") return done(fail(output.error()));
      if (code == "spawn_failed") return done(fail("apple_unavailable", output.error().message));
      return done(fail("apple_failed", output.error().message));
    }
    // What the companion wrote to standard error is of no use to anyone here.
    done(outcome(std::move(*output)));
  });
}

Result<std::string> AppleTranslation::run(std::string_view text, std::string_view source, std::string_view target,
                                          std::stop_token stop) const {
  // get() blocks until `done` has set the promise, whether in place or later on the watcher
  // thread, so `translated` outlives every use the callback makes of it.
  std::promise<Result<std::string>> translated;
  auto answered = translated.get_future();
  start(text, source, target, std::move(stop),
        [&translated](Result<std::string> answer) { translated.set_value(std::move(answer)); });
  return answered.get();
}

}  // namespace quilo
