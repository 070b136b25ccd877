// SPDX-License-Identifier: MIT
// On-device translation through the companion program quilo-translation,
// which translates with Apertium: one child process per request, the request
// as JSON on its standard input, the translation on its standard output and
// the outcome in its exit code.
#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <stop_token>
#include <string>
#include <string_view>

#include "core/clock.h"
#include "core/result.h"

namespace quilo {

class AppleTranslation {
 public:
  // How long one request may take, window and all.
  static constexpr std::chrono::seconds kDeadline{300};

  // `companion` is the program's path; `search_path` (a PATH value) is where
  // Apertium is looked for, by us and by the companion, which gets it as its
  // PATH. `clock` times the deadline and must outlive this object.
  AppleTranslation(std::filesystem::path companion, std::string search_path, const Clock& clock);

  // True when the system can translate on the device (Apertium is on the
  // search path) and the companion file exists.
  bool available() const;

  // Starts the companion for the translation of `text` from `source` to
  // `target` and returns; `done` runs once with the translation, untrimmed,
  // on the thread that watches child processes (in place when the companion
  // cannot start), so it must be short. "apple_unavailable" when not available()
  // or the companion cannot be started; "apple_language" for a pair that is
  // not installed; "cancelled" when the user cancelled in the companion's
  // window or `stop` was requested (the companion is killed); "timeout"
  // after kDeadline (killed too); "apple_failed" for every other failure,
  // output that is not UTF-8 included.
  void start(std::string_view text, std::string_view source, std::string_view target, std::stop_token stop,
             std::function<void(Result<std::string>)> done) const;

  // start(), waiting for its answer.
  Result<std::string> run(std::string_view text, std::string_view source, std::string_view target,
                          std::stop_token stop = {}) const;

 private:
  std::filesystem::path companion_;
  std::string search_path_;
  const Clock& clock_;
};

}  // namespace quilo
