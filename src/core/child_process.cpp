// SPDX-License-Identifier: MIT
#include "core/child_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/eventfd.h>
#include <sys/wait.h>
#include <unistd.h>
// glibc 2.36 declares pidfd_open without C linkage when read from C++.
extern "C" {
#include <sys/pidfd.h>
}

#include <array>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <thread>
#include <utility>
#include <vector>

#include "core/main_thread.h"
#include "core/unique_fd.h"

extern char** environ;

namespace quilo {

namespace {

Error system_error(std::string code, std::string_view what) {
  return Error{std::move(code), std::string(what) + ": " + std::strerror(errno)};
}

struct Pipe {
  UniqueFd read_end;
  UniqueFd write_end;
};

// Both ends close on exec, so a child started by another thread at the same
// moment never inherits them; spawning dup2()s the child's ends into place.
Result<Pipe> make_pipe() {
  int fds[2];
  if (pipe2(fds, O_CLOEXEC) != 0) return fail(system_error("io_error", "pipe2"));
  return Pipe{UniqueFd(fds[0]), UniqueFd(fds[1])};
}

// Only our ends become non-blocking: the flag lives on the open file, and
// children expect blocking standard streams.
Result<void> make_nonblocking(const UniqueFd& fd) {
  int flags = fcntl(fd.get(), F_GETFL);
  if (flags < 0 || fcntl(fd.get(), F_SETFL, flags | O_NONBLOCK) < 0) {
    return fail(system_error("io_error", "fcntl"));
  }
  return {};
}

// A started child. Leaving it before it was reaped kills its process group
// and reaps it, so no error path leaves a stray process or a zombie.
class RunningChild {
 public:
  RunningChild(pid_t pid, UniqueFd exit_fd) : pid_(pid), exit_fd_(std::move(exit_fd)) {}
  RunningChild(RunningChild&& other) noexcept
      : pid_(std::exchange(other.pid_, -1)), exit_fd_(std::move(other.exit_fd_)) {}
  RunningChild& operator=(RunningChild&&) = delete;
  ~RunningChild() {
    if (pid_ > 0) kill_and_reap();
  }

  // Readable once the child has exited.
  int exit_fd() const { return exit_fd_.get(); }

  // The child is still ours to reap, so its pid and group id cannot have been
  // reused by anyone else.
  void kill_and_reap() {
    ::kill(-pid_, SIGKILL);
    ::kill(pid_, SIGKILL);  // in case it left its group
    reap();
  }

  // Waits for the child's end and answers its wait status.
  int reap() {
    int status = 0;
    while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
    }
    pid_ = -1;
    return status;
  }

 private:
  pid_t pid_;
  UniqueFd exit_fd_;  // pidfd
};

struct Spawned {
  RunningChild child;
  UniqueFd input;  // its stdin
  UniqueFd out;    // its stdout
  UniqueFd err;    // its stderr
};

struct SpawnActions {
  SpawnActions() { posix_spawn_file_actions_init(&value); }
  ~SpawnActions() { posix_spawn_file_actions_destroy(&value); }
  SpawnActions(const SpawnActions&) = delete;
  SpawnActions& operator=(const SpawnActions&) = delete;
  posix_spawn_file_actions_t value;
};

struct SpawnAttributes {
  SpawnAttributes() { posix_spawnattr_init(&value); }
  ~SpawnAttributes() { posix_spawnattr_destroy(&value); }
  SpawnAttributes(const SpawnAttributes&) = delete;
  SpawnAttributes& operator=(const SpawnAttributes&) = delete;
  posix_spawnattr_t value;
};

Result<std::vector<std::string>> child_environment(const std::vector<std::string>& extra) {
  std::vector<std::string> environment;
  for (char** entry = environ; *entry; ++entry) environment.emplace_back(*entry);
  for (const std::string& entry : extra) {
    std::size_t equals = entry.find('=');
    if (equals == std::string::npos || equals == 0) {
      return fail("invalid_input", "environment entry is not NAME=value: " + entry);
    }
    std::string_view name_and_equals(entry.data(), equals + 1);
    std::erase_if(environment, [&](const std::string& e) { return e.starts_with(name_and_equals); });
    environment.push_back(entry);
  }
  return environment;
}

std::vector<char*> null_terminated(std::vector<std::string>& strings) {
  std::vector<char*> pointers;
  pointers.reserve(strings.size() + 1);
  for (std::string& s : strings) pointers.push_back(s.data());
  pointers.push_back(nullptr);
  return pointers;
}

Result<Spawned> spawn(const ChildCommand& command) {
  std::vector<std::string> environment = TRY(child_environment(command.extra_env));
  std::vector<std::string> arguments = command.argv;
  Pipe input = TRY(make_pipe());
  Pipe out = TRY(make_pipe());
  Pipe err = TRY(make_pipe());

  SpawnActions actions;
  posix_spawn_file_actions_adddup2(&actions.value, input.read_end.get(), STDIN_FILENO);
  posix_spawn_file_actions_adddup2(&actions.value, out.write_end.get(), STDOUT_FILENO);
  posix_spawn_file_actions_adddup2(&actions.value, err.write_end.get(), STDERR_FILENO);
  // Descriptors opened without close-on-exec by any library of this process
  // (sockets, the settings file, the session key) stay ours.
  posix_spawn_file_actions_addclosefrom_np(&actions.value, STDERR_FILENO + 1);

  // The child starts with no blocked signals and SIGPIPE at its default even
  // if this process ignores it, and leads a group of its own so cancelling
  // also ends whatever it started.
  SpawnAttributes attributes;
  sigset_t no_signals;
  sigemptyset(&no_signals);
  sigset_t pipe_signal;
  sigemptyset(&pipe_signal);
  sigaddset(&pipe_signal, SIGPIPE);
  posix_spawnattr_setsigmask(&attributes.value, &no_signals);
  posix_spawnattr_setsigdefault(&attributes.value, &pipe_signal);
  posix_spawnattr_setpgroup(&attributes.value, 0);
  posix_spawnattr_setflags(&attributes.value, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETPGROUP);

  std::vector<char*> argv = null_terminated(arguments);
  std::vector<char*> envp = null_terminated(environment);
  pid_t pid = 0;
  int error = posix_spawnp(&pid, argv[0], &actions.value, &attributes.value, argv.data(), envp.data());
  if (error != 0) return fail("spawn_failed", command.argv[0] + ": " + std::strerror(error));

  UniqueFd exit_fd(pidfd_open(pid, 0));
  RunningChild child(pid, std::move(exit_fd));
  if (child.exit_fd() < 0) return fail(system_error("spawn_failed", "pidfd_open"));
  TRY(make_nonblocking(input.write_end));
  TRY(make_nonblocking(out.read_end));
  TRY(make_nonblocking(err.read_end));
  return Spawned{std::move(child), std::move(input.write_end), std::move(out.read_end), std::move(err.read_end)};
}

// write() to a pipe whose reader may be gone, without SIGPIPE ending this
// process: the signal is blocked on this thread for the call, and one the
// call raised is taken off the pending set before unblocking.
ssize_t write_without_sigpipe(int fd, std::string_view bytes) {
  sigset_t pipe_signal;
  sigemptyset(&pipe_signal);
  sigaddset(&pipe_signal, SIGPIPE);
  sigset_t pending;
  sigpending(&pending);
  bool was_pending = sigismember(&pending, SIGPIPE);
  sigset_t previous;
  pthread_sigmask(SIG_BLOCK, &pipe_signal, &previous);
  ssize_t written = ::write(fd, bytes.data(), bytes.size());
  int write_errno = errno;
  if (written < 0 && write_errno == EPIPE && !was_pending) {
    timespec no_wait{};
    sigtimedwait(&pipe_signal, nullptr, &no_wait);
  }
  pthread_sigmask(SIG_SETMASK, &previous, nullptr);
  errno = write_errno;
  return written;
}

// Hands over as much input as the pipe takes now; closes stdin when all is
// written. A child that closed its end did not want the rest: dropped.
Result<void> feed(UniqueFd& input, std::string_view& pending) {
  ssize_t written = write_without_sigpipe(input.get(), pending);
  if (written < 0) {
    if (errno == EAGAIN || errno == EINTR) return {};
    if (errno == EPIPE) {
      input.reset();
      return {};
    }
    return fail(system_error("io_error", "writing to the child"));
  }
  pending.remove_prefix(static_cast<std::size_t>(written));
  if (pending.empty()) input.reset();
  return {};
}

// Appends what the pipe holds now; closes it at end of file.
// "output_too_large" once `into` would grow beyond `limit`.
Result<void> drain(UniqueFd& from, std::string& into, std::size_t limit, std::span<char> buffer) {
  ssize_t got = ::read(from.get(), buffer.data(), buffer.size());
  if (got < 0) {
    if (errno == EAGAIN || errno == EINTR) return {};
    return fail(system_error("io_error", "reading from the child"));
  }
  if (got == 0) {
    from.reset();
    return {};
  }
  if (static_cast<std::size_t>(got) > limit - into.size()) {
    return fail("output_too_large", "more than " + std::to_string(limit) + " bytes");
  }
  into.append(buffer.data(), static_cast<std::size_t>(got));
  return {};
}

int exit_status(int wait_status) {
  if (WIFEXITED(wait_status)) return WEXITSTATUS(wait_status);
  return 128 + WTERMSIG(wait_status);
}

// One child from its start to its end: its pipes, what it wrote, and why
// it must end early (the first reason given wins).
struct WatchedChild {
  WatchedChild(const ChildCommand& command_, Spawned spawned_, ChildDone done_)
      : command(command_), spawned(std::move(spawned_)), done(std::move(done_)) {
    pending_input = command.input;
    if (pending_input.empty()) spawned.input.reset();
  }

  // One step on what poll() reported; an error ends the child.
  Result<void> serve(const std::array<pollfd, 4>& fds, std::span<char> buffer) {
    if (fds[0].revents != 0) TRY(feed(spawned.input, pending_input));
    if (fds[1].revents != 0) TRY(drain(spawned.out, output.out, command.max_output, buffer));
    if (fds[2].revents != 0) TRY(drain(spawned.err, output.err, command.max_output, buffer));
    if (fds[3].revents != 0) exited = true;
    return {};
  }
  bool over() const { return !spawned.out.is_open() && !spawned.err.is_open() && exited; }

  const ChildCommand command;
  Spawned spawned;
  std::string_view pending_input;
  ChildOutput output;
  bool exited = false;
  ChildDone done;
  std::atomic<const char*> interrupted = nullptr;
  std::optional<std::stop_callback<std::function<void()>>> on_stop;
  std::stop_source settled;  // drops the deadline's alarm once the child ended
};

// Every running child of the process, served by one thread that polls their
// pipes and exit descriptors: a child that runs for minutes holds no thread
// of its own. Lives until the process ends.
class ChildWatcher {
 public:
  static ChildWatcher& instance() {
    static ChildWatcher watcher;
    return watcher;
  }

  void watch(std::shared_ptr<WatchedChild> child) {
    {
      std::lock_guard lock(mutex_);
      arrived_.push_back(std::move(child));
    }
    wake();
  }
  // Ends `child` early with `code` ("cancelled", "timeout"), from any thread.
  void interrupt(WatchedChild& child, const char* code) {
    const char* none = nullptr;
    if (child.interrupted.compare_exchange_strong(none, code)) wake();
  }

 private:
  ChildWatcher() : wake_(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)), thread_([this](std::stop_token closing) { serve(closing); }) {}
  ~ChildWatcher() {
    thread_.request_stop();
    wake();
  }

  void wake() {
    // Fails only when the counter would overflow, which it cannot in practice.
    eventfd_write(wake_.get(), 1);
  }

  void serve(std::stop_token closing) {
    std::vector<std::shared_ptr<WatchedChild>> children;
    std::vector<pollfd> fds;
    std::array<char, 64 * 1024> buffer;
    while (!closing.stop_requested()) {
      {
        std::lock_guard lock(mutex_);
        for (auto& child : arrived_) children.push_back(std::move(child));
        arrived_.clear();
      }
      for (auto it = children.begin(); it != children.end();) {
        const char* code = (*it)->interrupted.load();
        if (code) {
          auto child = std::move(*it);
          it = children.erase(it);
          child->spawned.child.kill_and_reap();
          end(std::move(child), fail(code));
        } else {
          ++it;
        }
      }
      fds.assign(1, pollfd{wake_.get(), POLLIN, 0});
      for (const auto& child : children) {
        const Spawned& s = child->spawned;
        fds.push_back({s.input.get(), POLLOUT, 0});
        fds.push_back({s.out.get(), POLLIN, 0});
        fds.push_back({s.err.get(), POLLIN, 0});
        fds.push_back({child->exited ? -1 : s.child.exit_fd(), POLLIN, 0});
      }
      if (::poll(fds.data(), fds.size(), -1) < 0) continue;  // EINTR: look again
      if (fds[0].revents != 0) {
        eventfd_t drained = 0;
        eventfd_read(wake_.get(), &drained);
      }
      for (std::size_t i = 0; i < children.size();) {
        WatchedChild& child = *children[i];
        std::array<pollfd, 4> own{fds[1 + 4 * i], fds[2 + 4 * i], fds[3 + 4 * i], fds[4 + 4 * i]};
        auto step = child.serve(own, buffer);
        if (!step || child.over()) {
          // Leaving early kills and reaps the child (RunningChild).
          if (step) child.output.exit_status = exit_status(child.spawned.child.reap());
          else child.spawned.child.kill_and_reap();
          Result<ChildOutput> result = step ? Result<ChildOutput>(std::move(child.output)) : fail(step.error());
          auto ended = std::move(children[i]);
          children.erase(children.begin() + static_cast<std::ptrdiff_t>(i));
          fds.erase(fds.begin() + 1 + 4 * static_cast<std::ptrdiff_t>(i), fds.begin() + 5 + 4 * static_cast<std::ptrdiff_t>(i));
          end(std::move(ended), std::move(result));
        } else {
          ++i;
        }
      }
    }
  }

  // Closes the child's descriptors before telling anyone it ended, so the
  // caller never sees them still open.
  static void end(std::shared_ptr<WatchedChild> child, Result<ChildOutput> result) {
    child->on_stop.reset();
    child->settled.request_stop();
    ChildDone done = std::move(child->done);
    child.reset();
    done(std::move(result));
  }

  UniqueFd wake_;
  std::mutex mutex_;
  std::vector<std::shared_ptr<WatchedChild>> arrived_;  // guarded by mutex_
  std::jthread thread_;  // last: starts once everything it uses exists
};

}  // namespace

void start_child_process(const ChildCommand& command, const Clock& clock, std::stop_token stop, ChildDone done) {
  if (command.argv.empty()) return done(fail("invalid_input", "no program to run"));
  if (stop.stop_requested()) return done(fail("cancelled"));
  std::optional<Clock::TimePoint> deadline;
  if (command.timeout) deadline = clock.now() + *command.timeout;
  auto spawned = spawn(command);
  if (!spawned) return done(fail(spawned.error()));

  auto child = std::make_shared<WatchedChild>(command, std::move(*spawned), std::move(done));
  ChildWatcher& watcher = ChildWatcher::instance();
  std::weak_ptr<WatchedChild> weak = child;
  child->on_stop.emplace(std::move(stop), [&watcher, weak] {
    if (auto running = weak.lock()) watcher.interrupt(*running, "cancelled");
  });
  if (deadline) {
    clock.call_at(*deadline, child->settled.get_token(), [&watcher, weak](bool reached) {
      auto running = weak.lock();
      if (reached && running) watcher.interrupt(*running, "timeout");
    });
  }
  watcher.watch(std::move(child));
}

Result<ChildOutput> run_child_process(const ChildCommand& command, const Clock& clock, std::stop_token stop) {
  expect_off_main_thread();
  std::promise<Result<ChildOutput>> ran;
  auto answered = ran.get_future();
  start_child_process(command, clock, std::move(stop),
                      [&ran](Result<ChildOutput> result) { ran.set_value(std::move(result)); });
  return answered.get();
}

}  // namespace quilo
