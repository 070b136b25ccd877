// SPDX-License-Identifier: MIT
// The command side for a benchmark: a runtime without a display on a
// settings folder of its own, removed again at the end.
#pragma once

#include <memory>

#include "core/task_loop.h"
#include "main/runtime.h"
#include "main/silent_shell.h"
#include "support/temp_dir.h"

namespace quilo {

class BenchRuntime {
 public:
  BenchRuntime() : started_(Runtime::start({.data_dir = dir_.path()}, {shell_, main_queue_, shell_})) {}
  // The runtime, or null when it did not start (error() says why).
  Runtime* get() { return started_ ? started_->get() : nullptr; }
  const Error& error() const { return started_.error(); }

 private:
  test::TempDir dir_;  // first made, last removed: after the runtime has ended
  TaskLoop main_queue_;
  SilentShell shell_;
  Result<std::unique_ptr<Runtime>> started_;
};

}  // namespace quilo
