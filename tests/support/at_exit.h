// SPDX-License-Identifier: MIT
// Runs an action when the scope ends, however it ends: a failed ASSERT
// returns early, and what a test started must still be released (a stop
// requested, a stream closed) before the futures and threads that wait on it
// are destroyed. Declare it after them so it runs first.
#pragma once

#include <utility>

namespace quilo::test {

template <class Action>
class AtExit {
 public:
  explicit AtExit(Action action) : action_(std::move(action)) {}
  ~AtExit() { action_(); }
  AtExit(const AtExit&) = delete;
  AtExit& operator=(const AtExit&) = delete;

 private:
  Action action_;
};

}  // namespace quilo::test
