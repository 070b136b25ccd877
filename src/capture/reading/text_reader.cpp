// SPDX-License-Identifier: MIT
#include "capture/reading/text_reader.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

#include "capture/reading/frame_pipe.h"
#include "core/json.h"
#include "core/socket_child.h"

namespace quilo {

namespace {

// A read covers the largest screens on a busy machine with room to spare.
constexpr std::chrono::minutes read_patience{1};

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
    (void)start_locked();
  }
}

pid_t TextReader::worker_pid() {
  std::lock_guard lock(mutex_);
  return pid_;
}

Result<void> TextReader::start_locked() {
  // Debian's Tesseract otherwise spins an OpenMP thread per core in every
  // engine, and the engines the worker runs side by side fight over the cores.
  auto started = start_socket_child({.program = program_, .extra_env = {"OMP_THREAD_LIMIT=1"}});
  if (!started) return fail("extract_failed", "cannot start " + program_.string());
  pid_ = started->pid;
  channel_ = std::move(started->channel);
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
