// SPDX-License-Identifier: MIT
#include "personal/trim.h"

namespace quilo {

// "a//" gives "a", "///" an empty view; the result points into the caller's text.
std::string_view without_trailing_slashes(std::string_view text) {
  while (text.ends_with('/')) text.remove_suffix(1);
  return text;
}

}  // namespace quilo
