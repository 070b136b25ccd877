// SPDX-License-Identifier: MIT
// Runs another program to completion: no shell, input handed over on stdin,
// stdout and stderr collected. One thread of the process watches every
// running child, so a child that runs for minutes holds no other thread.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <stop_token>
#include <string>
#include <vector>

#include "core/clock.h"
#include "core/result.h"

namespace quilo {

struct ChildCommand {
  std::vector<std::string> argv;       // argv[0] is the program, looked up on PATH when it has no '/'
  std::vector<std::string> extra_env;  // "NAME=value" entries added to our environment, replacing same names
  std::string input;                   // written to its stdin, which is then closed
  std::optional<Clock::Duration> timeout;  // killed once this much time has passed on the clock
  // The most bytes kept of stdout and of stderr each; a child that writes
  // more is killed, so one that writes without end cannot exhaust memory.
  std::size_t max_output = 4 << 20;
};

struct ChildOutput {
  int exit_status = 0;  // its exit code, or 128 + the signal number when a signal ended it
  std::string out;      // everything it wrote to stdout
  std::string err;      // everything it wrote to stderr
};

// Starts `command` in a process group of its own, with no descriptor of
// ours open beyond its three standard streams, and waits until it has
// exited and closed stdout and stderr; a non-zero exit is not a failure here.
// On `stop` the group is killed with SIGKILL and the child reaped:
// "cancelled"; likewise when the timeout passes on `clock`: "timeout".
// "output_too_large" (the group killed too) when it writes more than
// max_output; "invalid_input" for an empty argv or an extra_env entry without '=';
// "spawn_failed" when the program cannot be started; "io_error" when its
// pipes fail. A child that stops reading its input early is not an error.
Result<ChildOutput> run_child_process(const ChildCommand& command, const Clock& clock,
                                      std::stop_token stop = {});

// Runs once with what run_child_process would answer.
using ChildDone = std::function<void(Result<ChildOutput>)>;

// run_child_process without waiting: the child is started in place and
// `done` runs once when it has ended, on the thread that watches children
// (in place when it cannot start), so it must be short. `clock` must
// outlive the child.
void start_child_process(const ChildCommand& command, const Clock& clock, std::stop_token stop, ChildDone done);

}  // namespace quilo
