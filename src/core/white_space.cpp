// SPDX-License-Identifier: MIT
#include "core/white_space.h"

#include <algorithm>
#include <array>

namespace quilo {

namespace {

// The Unicode White_Space characters beyond ASCII, as UTF-8.
constexpr std::array<std::string_view, 19> wide_spaces = {
    "\u0085", "\u00A0", "\u1680", "\u2000", "\u2001", "\u2002", "\u2003", "\u2004", "\u2005", "\u2006",
    "\u2007", "\u2008", "\u2009", "\u200A", "\u2028", "\u2029", "\u202F", "\u205F", "\u3000",
};

// Length of the white-space character at the start of `text`, or 0.
std::size_t leading_space(std::string_view text) {
  char first = text.front();
  if (first == ' ' || (first >= '\t' && first <= '\r')) return 1;
  auto hit = std::ranges::find_if(wide_spaces, [&](std::string_view space) { return text.starts_with(space); });
  return hit == wide_spaces.end() ? 0 : hit->size();
}

}  // namespace

bool is_blank(std::string_view text) {
  while (!text.empty()) {
    std::size_t length = leading_space(text);
    if (length == 0) return false;
    text.remove_prefix(length);
  }
  return true;
}

}  // namespace quilo
