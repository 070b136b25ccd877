// SPDX-License-Identifier: MIT
// The program with a page probe (quilo-probe), as the desktop tests and the
// input benchmark drive it.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/json.h"
#include "running_program.h"
#include "support/temp_dir.h"

namespace quilo::test {

// quilo-probe running `script` with a private home; its reports are
// "window\tJSON" lines, each handed out once.
class ProbedProgram {
 public:
  // With `desktop_settings`, the program reads and writes the desktop's
  // settings (dconf) as every other program of the session does, instead
  // of a private copy: for what it switches on the desktop for others.
  explicit ProbedProgram(const std::string& script, bool desktop_settings = false)
      : program_({QUILO_PROBE, "--script", script}, environment(home_, desktop_settings)) {}

  // The first report of `window` for which `wanted` holds and that was not
  // handed out before; null JSON when the program went quiet first.
  Json await(const std::function<bool(const Json&)>& wanted, const std::string& window = "main") {
    for (std::size_t i = 0;; ++i) {
      if (i == seen_.size() && !read_one()) return Json();
      if (!seen_[i].taken && seen_[i].window == window && wanted(seen_[i].report)) {
        seen_[i].taken = true;
        return seen_[i].report;
      }
    }
  }
  Json await(const std::string& key, const Json& value, const std::string& window = "main") {
    return await([&](const Json& r) { return r.is_object() && r.contains(key) && r[key] == value; }, window);
  }

  // Every report `window` made so far, one per line: what a failed await explains itself with.
  std::string transcript(const std::string& window) const {
    std::string lines;
    for (const Seen& seen : seen_) {
      if (seen.window == window) lines += seen.report.dump() + "\n";
    }
    return lines;
  }

  pid_t pid() const { return program_.pid(); }
  // The program's private home.
  const std::filesystem::path& home() const { return home_.path(); }
  std::optional<int> wait_exit() { return program_.wait_exit(); }
  const std::string& error_output() const { return program_.error_output(); }

 private:
  struct Seen {
    std::string window;
    Json report;
    bool taken = false;
  };

  static std::vector<std::string> environment(const TempDir& home, bool desktop_settings) {
    std::vector<std::string> names{"HOME=" + home.path().string(), "XDG_DATA_HOME=" + (home.path() / "data").string(),
                                   "XDG_CACHE_HOME=" + (home.path() / "cache").string()};
    if (!desktop_settings) names.push_back("XDG_CONFIG_HOME=" + (home.path() / "config").string());
    return names;
  }

  bool read_one() {
    for (;;) {
      auto line = program_.next_line(std::chrono::seconds(60));
      if (!line) return false;
      auto tab = line->find('\t');
      if (tab == std::string::npos) continue;
      auto report = parse_json(line->substr(tab + 1));
      seen_.push_back({line->substr(0, tab), report ? *report : Json(*line)});
      return true;
    }
  }

  TempDir home_;
  RunningProgram program_;
  std::vector<Seen> seen_;
};

// An event report: {"event": name, "payload": ...}.
inline std::function<bool(const Json&)> event_named(std::string name) {
  return [name = std::move(name)](const Json& r) { return r.is_object() && r.value("event", "") == name; };
}

}  // namespace quilo::test
