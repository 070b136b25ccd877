// SPDX-License-Identifier: MIT
#include "core/main_thread.h"

#include <atomic>
#include <thread>

namespace quilo {

namespace {

// Default-constructed: no thread claimed yet.
std::atomic<std::thread::id> claimed;

}  // namespace

void claim_main_thread() {
  std::thread::id none;
  claimed.compare_exchange_strong(none, std::this_thread::get_id());
}

bool is_main_thread() { return claimed.load() == std::this_thread::get_id(); }

bool main_thread_unclaimed() { return claimed.load() == std::thread::id(); }

}  // namespace quilo
