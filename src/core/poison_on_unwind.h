// SPDX-License-Identifier: MIT
// A lock whose holder failed while holding it must stay unusable: what it
// guards may be half-changed. We model that as a flag beside the mutex,
// set when the guarded section is left by an exception.
#pragma once

#include <exception>

namespace quilo {

// Sets `poisoned` when the scope it lives in unwinds by exception. Create it
// right after taking the lock that guards `poisoned`.
class PoisonOnUnwind {
 public:
  explicit PoisonOnUnwind(bool& poisoned) : poisoned_(poisoned), exceptions_(std::uncaught_exceptions()) {}
  ~PoisonOnUnwind() {
    if (std::uncaught_exceptions() > exceptions_) poisoned_ = true;
  }
  PoisonOnUnwind(const PoisonOnUnwind&) = delete;
  PoisonOnUnwind& operator=(const PoisonOnUnwind&) = delete;

 private:
  bool& poisoned_;
  int exceptions_;
};

}  // namespace quilo
