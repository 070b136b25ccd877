// SPDX-License-Identifier: MIT
#include "core/secure_random.h"

#include <sys/random.h>

#include <cerrno>
#include <cstring>

namespace quilo {

Result<std::string> secure_random_bytes(std::size_t count) {
  std::string bytes(count, '\0');
  std::size_t filled = 0;
  // getrandom may hand back fewer bytes than asked for large requests, or be
  // interrupted by a signal; both just mean "ask again for the rest".
  while (filled < count) {
    ssize_t got = getrandom(bytes.data() + filled, count - filled, 0);
    if (got < 0) {
      if (errno == EINTR) continue;
      return fail("random_failed", std::strerror(errno));
    }
    filled += static_cast<std::size_t>(got);
  }
  return bytes;
}

}  // namespace quilo
