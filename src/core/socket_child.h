// SPDX-License-Identifier: MIT
// A helper program that runs beside this one for a long time and talks over
// one socket: its stdin and stdout are the other end of ours. A write to a
// helper that died fails instead of raising SIGPIPE, and closing our end (or
// this process ending) is the helper's end of input.
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/result.h"
#include "core/unique_fd.h"

namespace quilo {

struct SocketChildCommand {
  std::filesystem::path program;
  std::vector<std::string> arguments;  // after the program's own name
  std::vector<std::string> extra_env;  // "NAME=value", replacing the same names of ours
};

struct SocketChild {
  pid_t pid = -1;
  UniqueFd channel;  // close-on-exec, so no other child keeps the helper's input open
};

// Starts `command` with no descriptor of ours open beyond its standard
// streams (stderr is shared with this process), no blocked signals and
// SIGPIPE at its default. "spawn_failed" when it cannot start.
Result<SocketChild> start_socket_child(const SocketChildCommand& command);

}  // namespace quilo
