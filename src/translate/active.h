// SPDX-License-Identifier: MIT
// The registry of running translations: request id → (generation, cancel
// signal). Cancelling fires the signal; a request that finishes checks it
// still owns its id, so a superseded run never reports a result.
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <stop_token>
#include <string>
#include <unordered_map>

#include "core/result.h"

namespace quilo {

class Active {
 public:
  struct Registration {
    std::uint64_t generation;
    std::stop_token cancelled;  // fires when the request is cancelled
  };

  // Registers `id`; "busy" when it is already running.
  Result<Registration> start(const std::string& id);
  // Removes `id` and fires its signal; an id that is not running is no error.
  Result<void> cancel(const std::string& id);
  // Removes `id` when it still belongs to `generation`: true. False when it
  // was cancelled or taken over by a newer run. "busy" on a poisoned lock.
  Result<bool> finish(const std::string& id, std::uint64_t generation);
  // Cancels every running request, as cancel() does each.
  void cancel_all();
  // How many requests are running.
  std::size_t size();

 private:
  struct Entry {
    std::uint64_t generation;
    std::stop_source cancel;
  };
  std::mutex mutex_;
  bool poisoned_ = false;  // guarded by mutex_
  std::unordered_map<std::string, Entry> running_;
  std::atomic<std::uint64_t> generations_ = 0;
};

}  // namespace quilo
