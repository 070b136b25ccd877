// SPDX-License-Identifier: MIT
// The desktop program from start to end: the shell configuration, the
// shell, the command side, the appearance and the windows, then the event
// loop until the program quits.
#pragma once

#include <optional>

#include "native/native.h"

namespace quilo {

struct ApplicationOptions {
  native::WebKitTrims trims;               // all on in the program
  std::optional<native::PageProbe> probe;  // tests and benchmarks only
};

// Runs the program and answers its exit status: 0 after the event loop
// ended, 1 when start-up failed ("Quilo 启动失败: " and the error on standard
// error), 101 when the shell configuration could not be built.
int run_application(ApplicationOptions options);

}  // namespace quilo
