// SPDX-License-Identifier: MIT
#include "dispatch/native_guard.h"

#include <sys/uio.h>
#include <unistd.h>

namespace quilo {

void report_failed_callback(std::string_view name) noexcept {
  // One writev, no allocation: it works when memory is gone, and the lines
  // of callbacks failing on two threads never mix.
  static constexpr std::string_view prefix = "Quilo native callback failed: ";
  iovec parts[] = {
      {const_cast<char*>(prefix.data()), prefix.size()},
      {const_cast<char*>(name.data()), name.size()},
      {const_cast<char*>("\n"), 1},
  };
  // Nothing is left to tell anyone when standard error itself is gone.
  [[maybe_unused]] auto written = ::writev(STDERR_FILENO, parts, 3);
}

}  // namespace quilo
