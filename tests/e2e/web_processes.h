// SPDX-License-Identifier: MIT
// The WebKit web processes a program started, found through /proc.
#pragma once

#include <sys/types.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace quilo::test {

// Finds the direct children of `pid` whose command name in /proc/<n>/stat reads "WebKitWebProces",
// returning their ids, or an empty list when there are none. The name is taken between the first
// '(' and the last ')', and the parent id starts four characters after that ')', past the
// one-letter state. A process gone mid-scan yields an empty stat and is skipped.
inline std::vector<pid_t> web_processes_of(pid_t pid) {
  std::vector<pid_t> found;
  for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
    std::string name = entry.path().filename();
    if (name.find_first_not_of("0123456789") != std::string::npos) continue;
    std::ifstream in(entry.path() / "stat");
    std::string stat((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    auto name_end = stat.rfind(')');
    if (name_end == std::string::npos) continue;
    auto name_start = stat.find('(');
    pid_t parent = std::atoi(stat.c_str() + name_end + 4);  // ") S <ppid>"
    if (parent == pid && stat.substr(name_start + 1, name_end - name_start - 1) == "WebKitWebProces") {
      found.push_back(std::stoi(name));
    }
  }
  return found;
}

}  // namespace quilo::test
