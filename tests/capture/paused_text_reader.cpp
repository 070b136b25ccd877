// SPDX-License-Identifier: MIT
// A stand-in for the text reader that holds each answer until the test lets
// it go: it creates <dir>/started when a picture arrives and answers one
// line once <dir>/go exists, where dir is $QUILO_PAUSE_DIR.
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

#include "capture/reading/frame_pipe.h"

int main() {
  const char* dir = std::getenv("QUILO_PAUSE_DIR");
  if (!dir) return 2;
  std::filesystem::path folder(dir);
  while (quilo::read_frame(STDIN_FILENO)) {
    std::ofstream(folder / "started").put('1');
    while (!std::filesystem::exists(folder / "go")) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    if (!quilo::write_frame(STDOUT_FILENO, R"([{"text": "late", "x": 0, "y": 0, "w": 1, "h": 1}])")) return 1;
  }
  return 0;
}
