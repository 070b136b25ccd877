// SPDX-License-Identifier: MIT
#include "capture/text_reader.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

#include "capture/frame_pipe.h"
#include "core/json.h"

extern char** environ;

namespace quilo {

namespace {

// A read covers the largest screens on a busy machine with room to spare.
constexpr std::chrono::minutes read_patience{1};

// Our environment with OpenMP held to one thread: Debian's Tesseract
// otherwise spins a thread per core in every engine and the engines the
// worker runs side by side fight over the same two cores.
std::vector<std::string> worker_environment() {
  std::vector<std::string> env;
  for (char** entry = environ; *entry; ++entry) {
    if (!std::string_view(*entry).starts_with("OMP_THREAD_LIMIT=")) env.emplace_back(*entry);
  }
  env.emplace_back("OMP_THREAD_LIMIT=1");
  return env;
}

}  // namespace

TextReader::TextReader(std::filesystem::path program) : program_(std::move(program)) {}

TextReader::~TextReader() {
  std::lock_guard lock(mutex_);
  stop_locked();
}

void TextReader::warm() {
  // A reader busy with a reading is running already: no need to wait for it.
  std::unique_lock lock(mutex_, std::try_to_lock);
  if (lock && pid_ < 0) {
    // A worker that cannot start is reported by the read that needs it.
    [[maybe_unused]] auto started = start_locked();
  }
}

pid_t TextReader::worker_pid() {
  std::lock_guard lock(mutex_);
  return pid_;
}

Result<void> TextReader::start_locked() {
  // One socket serves both directions: the worker reads requests from its
  // stdin and answers on its stdout, and our writes to it never raise SIGPIPE.
  int ends[2];
  if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0) return fail("extract_failed", "no socket");
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, ends[1], STDIN_FILENO);
  posix_spawn_file_actions_adddup2(&actions, ends[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclosefrom_np(&actions, STDERR_FILENO + 1);
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  sigset_t none, pipe_signal;
  sigemptyset(&none);
  sigemptyset(&pipe_signal);
  sigaddset(&pipe_signal, SIGPIPE);
  posix_spawnattr_setsigmask(&attributes, &none);
  posix_spawnattr_setsigdefault(&attributes, &pipe_signal);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
  std::vector<std::string> env = worker_environment();
  std::vector<char*> envp;
  for (std::string& entry : env) envp.push_back(entry.data());
  envp.push_back(nullptr);
  std::string path = program_.string();
  char* argv[] = {path.data(), nullptr};
  pid_t pid = -1;
  int spawned = ::posix_spawn(&pid, path.c_str(), &actions, &attributes, argv, envp.data());
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attributes);
  UniqueFd ours(ends[0]);
  ::close(ends[1]);  // the worker holds its own copy now
  if (spawned != 0) return fail("extract_failed", "cannot start " + path);
  pid_ = pid;
  channel_ = std::move(ours);
  return {};
}

void TextReader::stop_locked() {
  if (pid_ < 0) return;
  channel_.reset();
  ::kill(pid_, SIGKILL);
  ::waitpid(pid_, nullptr, 0);
  pid_ = -1;
}

Result<std::vector<TextPiece>> TextReader::read(std::string_view png) {
  std::lock_guard lock(mutex_);
  if (pid_ < 0) TRY(start_locked());
  std::optional<std::string> answer;
  if (write_frame(channel_.get(), png)) answer = read_frame(channel_.get(), read_patience);
  if (!answer) {
    stop_locked();
    return fail("extract_failed", "the text reader stopped answering");
  }
  return parse_text_pieces(*answer);
}

Result<std::vector<TextPiece>> parse_text_pieces(std::string_view answer) {
  auto parsed = parse_json(answer);
  if (!parsed) return fail("extract_failed", "unreadable answer");
  if (parsed->is_object() && parsed->contains("error") && (*parsed)["error"].is_string()) {
    return fail("extract_failed", (*parsed)["error"].get<std::string>());
  }
  if (!parsed->is_array()) return fail("extract_failed", "unreadable answer");
  std::vector<TextPiece> pieces;
  for (const Json& item : *parsed) {
    if (!item.is_object() || !item.contains("text") || !item["text"].is_string()) {
      return fail("extract_failed", "unreadable piece");
    }
    for (const char* key : {"x", "y", "w", "h"}) {
      if (!item.contains(key) || !item[key].is_number()) return fail("extract_failed", "unreadable piece");
    }
    pieces.push_back({item["text"].get<std::string>(),
                      {item["x"].get<double>(), item["y"].get<double>(), item["w"].get<double>(),
                       item["h"].get<double>()}});
  }
  return pieces;
}

}  // namespace quilo
