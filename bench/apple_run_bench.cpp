// SPDX-License-Identifier: MIT
// What apple `run` adds to on-device translation: one companion process per
// request with the request on its standard input. A stand-in companion that
// answers at once shows our side's cost; the real companion with Apertium's
// English–Spanish pair shows a whole request for comparison.
//   build/bench/apple_run_bench [path of quilo-translation]
#include <sys/stat.h>

#include <cstdlib>
#include <fstream>

#include "apple/apple_translation.h"
#include "latency.h"
#include "support/temp_dir.h"

using namespace quilo;

int main(int argc, char** argv) {
  test::TempDir dir;
  std::filesystem::path stand_in = dir.path() / "quilo-translation";
  std::ofstream(stand_in) << "#!/bin/sh\nprintf Hola\n";
  chmod(stand_in.c_str(), 0755);
  SystemClock clock;
  const char* path = std::getenv("PATH");
  std::string search_path = path ? path : "/usr/bin:/bin";

  AppleTranslation quick(stand_in, search_path, clock);
  if (!quick.available()) {
    std::printf("Apertium is not installed\n");
    return 1;
  }
  bench::measure("apple run, stand-in companion answering at once", 1000, 20,
                 [&] { return quick.run("Hello", "en", "es").has_value(); });

  if (argc > 1) {
    AppleTranslation real(argv[1], search_path, clock);
    bench::measure("apple run, quilo-translation with Apertium (en → es, \"Hello\")", 50, 2,
                   [&] { return real.run("Hello", "en", "es").has_value(); });
  }
}
