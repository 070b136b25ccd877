// SPDX-License-Identifier: MIT
// Another program for the desktop tests and benchmarks, started with its
// output in a log file of its own: browsers say a great deal, and a pipe
// nobody reads would stop them. Killed, with its whole process group, at
// the end.
#pragma once

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "running_program.h"
#include "support/temp_dir.h"

namespace quilo::test {

class LoggedProgram {
 public:
  explicit LoggedProgram(std::vector<std::string> argv)
      : program_(with_log(std::move(argv), folder_.path() / "log"), {}) {}
  // The end of what it wrote so far.
  std::string log() const {
    std::ifstream in(folder_.path() / "log");
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return text.size() > 4000 ? text.substr(text.size() - 4000) : text;
  }

 private:
  static std::vector<std::string> with_log(std::vector<std::string> argv, const std::filesystem::path& log) {
    argv.insert(argv.begin(), {"sh", "-c", "exec \"$0\" \"$@\" >\"" + log.string() + "\" 2>&1"});
    return argv;
  }
  TempDir folder_;
  RunningProgram program_;
};

}  // namespace quilo::test
