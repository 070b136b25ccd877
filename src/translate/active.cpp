// SPDX-License-Identifier: MIT
#include "translate/active.h"

#include "core/poison_on_unwind.h"

namespace quilo {

// The generation comes from a counter that only grows, so the first registration gets 1 and a
// restarted id always gets a larger number than its previous run. A duplicate id answers "busy"
// and leaves the map unchanged. If anything throws while the lock is held, the guard marks the
// registry poisoned, and every later call except cancel_all and size answers "busy".
Result<Active::Registration> Active::start(const std::string& id) {
  std::stop_source cancel;
  std::lock_guard lock(mutex_);
  if (poisoned_) return fail("busy", "registry lock poisoned");
  PoisonOnUnwind guard(poisoned_);
  if (running_.contains(id)) return fail("busy");
  std::uint64_t generation = ++generations_;
  running_.emplace(id, Entry{generation, cancel});
  return Registration{generation, cancel.get_token()};
}

Result<void> Active::cancel(const std::string& id) {
  std::stop_source fire;
  {
    std::lock_guard lock(mutex_);
    if (poisoned_) return fail("busy", "registry lock poisoned");
    PoisonOnUnwind guard(poisoned_);
    auto entry = running_.find(id);
    if (entry == running_.end()) return {};
    // Copying the stop_source shares its stop state, so the signal can still be fired after the
    // entry is erased and the lock is released.
    fire = entry->second.cancel;
    running_.erase(entry);
  }
  // Outside the lock: stop callbacks of the running request may take time.
  fire.request_stop();
  return {};
}

Result<bool> Active::finish(const std::string& id, std::uint64_t generation) {
  std::lock_guard lock(mutex_);
  if (poisoned_) return fail("busy", "registry lock poisoned");
  PoisonOnUnwind guard(poisoned_);
  auto entry = running_.find(id);
  // A mismatch means the id was cancelled and started again. For example, run 3 finishing after
  // run 4 took the id gets false, and run 4's entry stays.
  if (entry == running_.end() || entry->second.generation != generation) return false;
  running_.erase(entry);
  return true;
}

// There is no poison check here. The whole map is swapped out under the lock, so any request
// registered afterwards is not affected, and every signal fires outside the lock.
void Active::cancel_all() {
  std::unordered_map<std::string, Entry> running;
  {
    std::lock_guard lock(mutex_);
    running.swap(running_);
  }
  for (auto& [id, entry] : running) entry.cancel.request_stop();
}

std::size_t Active::size() {
  std::lock_guard lock(mutex_);
  return running_.size();
}

}  // namespace quilo
