// SPDX-License-Identifier: MIT
// A program the test started and talks to while it runs: its standard
// output read line by line, its standard error kept, the whole process
// group (the program and the WebKit processes it starts) killed at the end.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

extern char** environ;

namespace quilo::test {

class RunningProgram {
 public:
  using Clock = std::chrono::steady_clock;

  // Starts `argv` (its program looked up on PATH) with our environment, `environment` ("NAME=value")
  // replacing or adding names.
  RunningProgram(const std::vector<std::string>& argv, const std::vector<std::string>& environment) {
    int out[2], err[2];
    if (pipe2(out, O_CLOEXEC) != 0 || pipe2(err, O_CLOEXEC) != 0) throw std::runtime_error("pipe");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, err[1], STDERR_FILENO);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
    posix_spawnattr_setpgroup(&attributes, 0);

    std::vector<std::string> env = merged_environment(environment);
    std::vector<char*> args, envp;
    for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    for (const auto& e : env) envp.push_back(const_cast<char*>(e.c_str()));
    args.push_back(nullptr);
    envp.push_back(nullptr);
    int spawned = posix_spawnp(&pid_, args[0], &actions, &attributes, args.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    ::close(out[1]);
    ::close(err[1]);
    out_ = out[0];
    err_ = err[0];
    if (spawned != 0) throw std::runtime_error("cannot start " + argv[0] + ": " + std::strerror(spawned));
  }

  ~RunningProgram() {
    if (!status_) {
      ::kill(-pid_, SIGKILL);
      ::waitpid(pid_, nullptr, 0);
    }
    ::close(out_);
    ::close(err_);
  }
  RunningProgram(const RunningProgram&) = delete;
  RunningProgram& operator=(const RunningProgram&) = delete;

  pid_t pid() const { return pid_; }

  // The next line of standard output without its line feed; nullopt when
  // the output ended or `patience` passed first.
  std::optional<std::string> next_line(std::chrono::seconds patience = std::chrono::seconds(60)) {
    auto deadline = Clock::now() + patience;
    for (;;) {
      if (auto end = out_buffer_.find('\n'); end != std::string::npos) {
        std::string line = out_buffer_.substr(0, end);
        out_buffer_.erase(0, end + 1);
        return line;
      }
      if (out_ended_ || !pump(deadline)) return std::nullopt;
    }
  }

  // Waits until the program exits and answers its exit code (128 + signal
  // when a signal ended it); nullopt when `patience` passed first.
  std::optional<int> wait_exit(std::chrono::seconds patience = std::chrono::seconds(60)) {
    auto deadline = Clock::now() + patience;
    while (!out_ended_ || !err_ended_) {
      if (!pump(deadline)) return std::nullopt;
    }
    int status = 0;
    ::waitpid(pid_, &status, 0);
    status_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return status_;
  }

  const std::string& error_output() const { return err_text_; }

 private:
  static std::vector<std::string> merged_environment(const std::vector<std::string>& changes) {
    std::vector<std::string> env;
    auto name_of = [](const std::string& entry) { return entry.substr(0, entry.find('=') + 1); };
    for (char** e = environ; *e; ++e) {
      std::string entry = *e;
      bool replaced = false;
      for (const auto& change : changes) replaced |= name_of(change) == name_of(entry);
      if (!replaced) env.push_back(entry);
    }
    env.insert(env.end(), changes.begin(), changes.end());
    return env;
  }

  // Reads what is there from both pipes; false when the deadline passed.
  bool pump(Clock::time_point deadline) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    if (left <= 0) return false;
    pollfd fds[] = {{out_ended_ ? -1 : out_, POLLIN, 0}, {err_ended_ ? -1 : err_, POLLIN, 0}};
    if (::poll(fds, 2, static_cast<int>(left)) <= 0) return Clock::now() < deadline;
    char chunk[4096];
    for (int i = 0; i < 2; ++i) {
      if (!(fds[i].revents & (POLLIN | POLLHUP))) continue;
      ssize_t got = ::read(fds[i].fd, chunk, sizeof chunk);
      bool& ended = i == 0 ? out_ended_ : err_ended_;
      if (got <= 0) {
        ended = true;
      } else {
        (i == 0 ? out_buffer_ : err_text_).append(chunk, static_cast<std::size_t>(got));
      }
    }
    return true;
  }

  pid_t pid_ = -1;
  int out_ = -1, err_ = -1;
  bool out_ended_ = false, err_ended_ = false;
  std::string out_buffer_, err_text_;
  std::optional<int> status_;
};

}  // namespace quilo::test
