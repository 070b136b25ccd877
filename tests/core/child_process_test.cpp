// SPDX-License-Identifier: MIT
#include "core/child_process.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>
// glibc 2.36 declares pidfd_open without C linkage when read from C++.
extern "C" {
#include <sys/pidfd.h>
}

#include <fstream>
#include <future>
#include <set>
#include <sstream>

#include "support/temp_dir.h"

namespace quilo {
namespace {

using namespace std::chrono_literals;

// Each case runs one command to completion and compares the exit status and both captured streams
// exactly. The binary input carries a zero byte, so input and output must pass through as raw
// bytes and not as C strings.
TEST(ChildProcess, CollectsOutputAndExitStatus) {
  const std::string binary = std::string("a\0b\xff", 4);
  const std::string megabyte(1 << 20, 'm');
  struct Case {
    std::string_view what;
    ChildCommand command;
    int exit_status;
    std::string out, err;
  };
  // A death by signal is reported as 128 plus the signal number. The megabyte cases exceed what a
  // pipe buffers, so they only finish if input is written while both outputs are drained.
  const Case cases[] = {
      {"input through cat", {.argv = {"/bin/cat"}, .input = binary}, 0, binary, ""},
      {"program found on PATH", {.argv = {"cat"}, .input = "by name"}, 0, "by name", ""},
      {"both streams and exit code",
       {.argv = {"/bin/sh", "-c", "echo out; echo err >&2; exit 3"}}, 3, "out\n", "err\n"},
      {"extra environment added and replacing ours",
       {.argv = {"/bin/sh", "-c", "printf %s \"$QUILO_EXTRA:$HOME\""},
        .extra_env = {"QUILO_EXTRA=added", "HOME=/replaced"}},
       0, "added:/replaced", ""},
      {"ended by a signal", {.argv = {"/bin/sh", "-c", "kill -TERM $$"}}, 128 + SIGTERM, "", ""},
      {"large input and output at once", {.argv = {"/bin/cat"}, .input = megabyte}, 0, megabyte, ""},
      {"large output on both streams",
       {.argv = {"/bin/sh", "-c", "head -c 1048576 /dev/zero; head -c 1048576 /dev/zero >&2"}}, 0,
       std::string(1 << 20, '\0'), std::string(1 << 20, '\0')},
      // The child leaves without reading; our write gets EPIPE, not a SIGPIPE
      // that would end the test binary.
      {"input the child never reads", {.argv = {"/bin/true"}, .input = megabyte}, 0, "", ""},
  };
  // The manual clock moves only when advanced, so no timeout the command carries can cut these
  // runs short.
  ManualClock clock;
  for (const Case& c : cases) {
    auto output = run_child_process(c.command, clock);
    ASSERT_TRUE(output) << c.what << ": " << output.error().message;
    EXPECT_EQ(output->exit_status, c.exit_status) << c.what;
    EXPECT_EQ(output->out, c.out) << c.what;
    EXPECT_EQ(output->err, c.err) << c.what;
  }
}

// Malformed commands fail as "invalid_input". A program that is missing, not found on PATH or not
// executable fails as "spawn_failed" rather than yielding an exit status.
TEST(ChildProcess, RefusesWhatCannotStart) {
  struct Case {
    std::string_view what;
    ChildCommand command;
    std::string_view code;
  };
  const Case cases[] = {
      {"no argv", {}, "invalid_input"},
      {"environment entry without =", {.argv = {"/bin/true"}, .extra_env = {"QUILO_EXTRA"}}, "invalid_input"},
      {"missing program", {.argv = {"/nonexistent/quilo-program"}}, "spawn_failed"},
      {"missing program on PATH", {.argv = {"quilo-no-such-program"}}, "spawn_failed"},
      {"not executable", {.argv = {"/etc/passwd"}}, "spawn_failed"},
  };
  ManualClock clock;
  for (const Case& c : cases) {
    auto output = run_child_process(c.command, clock);
    ASSERT_FALSE(output) << c.what;
    EXPECT_EQ(output.error().code, c.code) << c.what;
  }
}

// The run goes on another thread so the test can drive the clock. await_waiters(1) holds the
// advance back until the run is waiting on the clock. Otherwise the 30s could pass before the
// deadline was set, and the run would sleep on.
TEST(ChildProcess, TimeoutOnTheClockKillsIt) {
  ManualClock clock;
  auto run = std::async(std::launch::async, [&] {
    return run_child_process({.argv = {"/bin/sleep", "1000"}, .timeout = 30s}, clock);
  });
  clock.await_waiters(1);
  clock.advance(30s);
  auto output = run.get();
  ASSERT_FALSE(output);
  EXPECT_EQ(output.error().code, "timeout");
}

// The grandchild is a separate process that the shell only waits on. The test passes only if
// cancelling kills that process too, which killing the shell alone would not do.
TEST(ChildProcess, CancellingKillsItsWholeProcessGroup) {
  // The child tells the test it is running through a FIFO.
  test::TempDir dir;
  const std::string fifo = dir.path() / "fifo";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  ManualClock clock;
  std::stop_source stop;
  // The shell starts a grandchild, reports its pid, then waits for it.
  auto run = std::async(std::launch::async, [&] {
    // Words after the script become $0 and $1, so the FIFO path reaches the script as "$1" without
    // being spliced into its text.
    return run_child_process({.argv = {"/bin/sh", "-c", "sleep 1000 & echo $! > \"$1\"; wait", "sh", fifo}},
                             clock, stop.get_token());
  });
  pid_t grandchild = 0;
  std::ifstream(fifo) >> grandchild;  // blocks until the shell has written
  // The pidfd is opened before the stop request, while the grandchild is still running, so it
  // refers to that process; it becomes readable when the process exits.
  int grandchild_exit = pidfd_open(grandchild, 0);
  stop.request_stop();

  auto output = run.get();
  ASSERT_FALSE(output);
  EXPECT_EQ(output.error().code, "cancelled");
  ASSERT_GE(grandchild_exit, 0) << "no grandchild pid " << grandchild;
  // SIGKILL is delivered asynchronously; the bound only keeps a regression
  // from hanging the suite.
  pollfd exit_event{grandchild_exit, POLLIN, 0};
  EXPECT_EQ(poll(&exit_event, 1, 10'000), 1) << "the grandchild outlived the cancellation";
  close(grandchild_exit);
}

// This process's open descriptors.
std::set<int> open_descriptors() {
  std::set<int> fds;
  // Each entry's name is a descriptor number. fcntl confirms it is still open before it is
  // counted.
  for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
    int fd = std::stoi(entry.path().filename());
    if (fcntl(fd, F_GETFD) >= 0) fds.insert(fd);
  }
  return fds;
}

// The child must see only descriptors 0 to 2, even though this process holds one without
// close-on-exec. Neither a successful nor a failed spawn may leave extra descriptors open here.
TEST(ChildProcess, InheritsOnlyItsStandardStreamsAndLeavesNoDescriptorsBehind) {
  ManualClock clock;
  // Opened as a careless library would, without close-on-exec.
  int inheritable = open("/dev/null", O_RDONLY);
  ASSERT_GE(inheritable, 3);
  // A first run may set up what every later run shares.
  ASSERT_TRUE(run_child_process({.argv = {"/bin/true"}}, clock));
  const std::set<int> before = open_descriptors();

  // $$ is the shell's own pid, so the listing shows the shell's descriptors and not those of the
  // ls process that reads them.
  auto output = run_child_process({.argv = {"/bin/sh", "-c", "ls /proc/$$/fd"}}, clock);
  auto missing = run_child_process({.argv = {"/nonexistent/quilo-program"}}, clock);
  // The sets are compared after both runs, including the failed spawn, so a descriptor leaked by
  // either run shows up.
  EXPECT_EQ(open_descriptors(), before);
  close(inheritable);
  ASSERT_TRUE(output);
  std::set<int> in_child;
  std::istringstream listing(output->out);
  for (int fd; listing >> fd;) in_child.insert(fd);
  EXPECT_EQ(in_child, (std::set<int>{0, 1, 2}));
}

// 4096 bytes on a stream is the most allowed. One byte more on stdout or stderr fails, and an
// endless writer is stopped instead of being read forever.
TEST(ChildProcess, OutputBeyondTheLimitKillsIt) {
  struct Case {
    std::string script;
    std::string_view outcome;  // "ok" or the error code
  };
  for (const Case& c : {
           Case{"head -c 4096 /dev/zero", "ok"},
           Case{"head -c 4097 /dev/zero", "output_too_large"},
           Case{"head -c 4097 /dev/zero >&2", "output_too_large"},
           Case{"exec yes", "output_too_large"},  // never stops by itself
       }) {
    ManualClock clock;
    auto output = run_child_process({.argv = {"/bin/sh", "-c", c.script}, .max_output = 4096}, clock);
    // Each case gets a fresh clock that is never advanced, so only the output limit can end the
    // endless case.
    EXPECT_EQ(output ? "ok" : output.error().code, c.outcome) << c.script;
  }
}

// A token stopped before the call must give "cancelled", even though /bin/true would finish at
// once.
TEST(ChildProcess, AlreadyCancelledStartsNothing) {
  ManualClock clock;
  std::stop_source stop;
  stop.request_stop();
  auto output = run_child_process({.argv = {"/bin/true"}}, clock, stop.get_token());
  ASSERT_FALSE(output);
  EXPECT_EQ(output.error().code, "cancelled");
}

}  // namespace
}  // namespace quilo
