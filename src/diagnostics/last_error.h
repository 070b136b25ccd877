// SPDX-License-Identifier: MIT
// The last error code of this run, kept for the diagnostics report: one slot
// for the whole process, empty at start-up and never written to disk.
// Every operation is safe from any thread.
#pragma once

#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "core/result.h"

namespace quilo {

class LastError {
 public:
  // Keeps `code` as the last error, replacing the previous one: a code the
  // report knows as it is, any other as "unknown_error". "cancelled" is no
  // failure and is never kept. Does nothing once the slot is unusable.
  void record(std::string_view code);

  // The last kept code, or nullopt when nothing failed this run. "busy" when
  // the slot is unusable because a holder failed while holding it.
  Result<std::optional<std::string>> read();

 private:
  std::mutex mutex_;
  bool poisoned_ = false;            // guarded by mutex_
  std::optional<std::string> code_;  // guarded by mutex_
};

}  // namespace quilo
