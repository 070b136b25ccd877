// SPDX-License-Identifier: MIT
// Text recognition through the text reader worker (quilo-text-reader): a
// process of its own, so that its OpenMP threads are limited before it
// starts and its models' memory stays out of the program. One worker is
// kept running once started; safe from any thread, one read at a time.
#pragma once

#include <filesystem>
#include <mutex>
#include <string_view>
#include <sys/types.h>
#include <vector>

#include "capture/reading/text_lines.h"
#include "core/result.h"
#include "core/unique_fd.h"

namespace quilo {

class TextReader {
 public:
  explicit TextReader(std::filesystem::path program);
  ~TextReader();  // ends the worker
  TextReader(const TextReader&) = delete;
  TextReader& operator=(const TextReader&) = delete;

  // Starts the worker unless it runs, so that its models are loaded before
  // the first read needs them; a failure to start shows in the next read.
  void warm();
  // The text pieces found in `png`, boxes normalised to the image;
  // "extract_failed" when the worker cannot be started, fails or takes more
  // than a minute (it is ended then, and the next call starts a fresh one).
  Result<std::vector<TextPiece>> read(std::string_view png);
  // The worker's process id while it runs, else -1 (for measurements).
  pid_t worker_pid();

 private:
  Result<void> start_locked();
  void stop_locked();

  std::filesystem::path program_;
  std::mutex mutex_;
  pid_t pid_ = -1;     // guarded by mutex_
  UniqueFd channel_;  // our end of the worker's stdin and stdout; guarded by mutex_
};

// The pieces of a worker's answer: [{"text", "x", "y", "w", "h"}, ...] or
// {"error": text}; "extract_failed" for anything else.
Result<std::vector<TextPiece>> parse_text_pieces(std::string_view answer);

}  // namespace quilo
