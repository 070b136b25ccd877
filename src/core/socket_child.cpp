// SPDX-License-Identifier: MIT
#include "core/socket_child.h"

#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <string_view>

// Starts a program whose standard input and output are both one end of a Unix stream socket pair,
// keeping the other end for the caller. The child's environment is the parent's, minus any
// variable an extra entry names, followed by the extras. The child starts with no blocked signals
// and SIGPIPE at its default action. A failing socketpair or posix_spawn answers "spawn_failed"
// with the system's error text.
extern char** environ;

namespace quilo {

namespace {

// A match includes the "=": extra "LANG=C" drops "LANG=en_US.UTF-8" but keeps "LANGUAGE=de". An
// extra without "=" replaces nothing but is still appended.
std::vector<std::string> environment_with(const std::vector<std::string>& extra) {
  std::vector<std::string> env;
  for (char** entry = environ; *entry; ++entry) {
    std::string_view current(*entry);
    bool replaced = std::ranges::any_of(extra, [&](const std::string& e) {
      std::size_t equals = e.find('=');
      return equals != std::string::npos && current.starts_with(std::string_view(e).substr(0, equals + 1));
    });
    if (!replaced) env.emplace_back(current);
  }
  env.insert(env.end(), extra.begin(), extra.end());
  return env;
}

// The pointers point into `strings`, which must outlive them unchanged; the trailing null ends the
// array.
std::vector<char*> null_terminated(std::vector<std::string>& strings) {
  std::vector<char*> pointers;
  for (std::string& s : strings) pointers.push_back(s.data());
  pointers.push_back(nullptr);
  return pointers;
}

}  // namespace

Result<SocketChild> start_socket_child(const SocketChildCommand& command) {
  int ends[2];
  if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0) {
    return fail("spawn_failed", std::string("socketpair: ") + std::strerror(errno));
  }
  UniqueFd ours(ends[0]);
  UniqueFd theirs(ends[1]);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // Both pair ends are close-on-exec, but dup2 copies do not carry that flag, so only descriptors
  // 0 and 1 reach the child.
  posix_spawn_file_actions_adddup2(&actions, theirs.get(), STDIN_FILENO);
  posix_spawn_file_actions_adddup2(&actions, theirs.get(), STDOUT_FILENO);
  // Descriptors some library opened without close-on-exec stay ours.
  posix_spawn_file_actions_addclosefrom_np(&actions, STDERR_FILENO + 1);
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  sigset_t none, pipe_signal;
  sigemptyset(&none);
  sigemptyset(&pipe_signal);
  sigaddset(&pipe_signal, SIGPIPE);
  // Whatever the parent blocks or ignores, the child gets an empty mask and default SIGPIPE.
  posix_spawnattr_setsigmask(&attributes, &none);
  posix_spawnattr_setsigdefault(&attributes, &pipe_signal);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

  std::vector<std::string> argv_strings{command.program.string()};
  argv_strings.insert(argv_strings.end(), command.arguments.begin(), command.arguments.end());
  std::vector<std::string> env_strings = environment_with(command.extra_env);
  std::vector<char*> argv = null_terminated(argv_strings);
  std::vector<char*> envp = null_terminated(env_strings);
  pid_t pid = -1;
  // posix_spawn does not search PATH, so the program path must name the file itself.
  int error = ::posix_spawn(&pid, argv[0], &actions, &attributes, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attributes);
  if (error != 0) return fail("spawn_failed", command.program.string() + ": " + std::strerror(error));
  return SocketChild{pid, std::move(ours)};
}

}  // namespace quilo
