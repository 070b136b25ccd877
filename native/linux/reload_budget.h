// SPDX-License-Identifier: MIT
// Whether a page whose web process died may be loaded again. A process can
// die of a passing cause (memory pressure, a renderer fault) and the page
// then comes back whole; a page that kills its process every time it loads
// must not be reloaded forever, so only so many reloads are allowed within
// a stretch of time.
#pragma once

#include <chrono>
#include <cstddef>
#include <deque>

namespace quilo::native {

class ReloadBudget {
 public:
  using Clock = std::chrono::steady_clock;

  // At most `limit` reloads within any `span` of time.
  ReloadBudget(std::size_t limit, Clock::duration span) : limit_(limit), span_(span) {}

  // The web process died at `now`: true when the page may be reloaded
  // (which then counts against the budget), false once it is spent.
  bool allow(Clock::time_point now);

 private:
  std::size_t limit_;
  Clock::duration span_;
  std::deque<Clock::time_point> reloads_;  // within the last span, oldest first
};

}  // namespace quilo::native
