// SPDX-License-Identifier: MIT
#include "reload_budget.h"

namespace quilo::native {

// Expired entries are dropped first. With limit 3, a fourth death inside one span answers false,
// and a refused death is not recorded.
bool ReloadBudget::allow(Clock::time_point now) {
  while (!reloads_.empty() && now - reloads_.front() >= span_) reloads_.pop_front();
  if (reloads_.size() >= limit_) return false;
  reloads_.push_back(now);
  return true;
}

}  // namespace quilo::native
