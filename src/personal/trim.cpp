// SPDX-License-Identifier: MIT
#include "personal/trim.h"

#include "core/white_space.h"

namespace quilo {

namespace {

bool is_continuation(char byte) { return (static_cast<unsigned char>(byte) & 0xC0) == 0x80; }

// The length of the character that starts `text`: its lead byte and the
// continuation bytes after it.
std::size_t first_character_length(std::string_view text) {
  std::size_t length = 1;
  while (length < text.size() && is_continuation(text[length])) ++length;
  return length;
}

// Where the last character of `text` starts.
std::size_t last_character_start(std::string_view text) {
  std::size_t start = text.size() - 1;
  while (start > 0 && is_continuation(text[start])) --start;
  return start;
}

}  // namespace

std::string_view trim_white_space(std::string_view text) {
  while (!text.empty()) {
    std::size_t length = first_character_length(text);
    if (!is_blank(text.substr(0, length))) break;
    text.remove_prefix(length);
  }
  while (!text.empty()) {
    std::size_t start = last_character_start(text);
    if (!is_blank(text.substr(start))) break;
    text.remove_suffix(text.size() - start);
  }
  return text;
}

std::string_view without_trailing_slashes(std::string_view text) {
  while (text.ends_with('/')) text.remove_suffix(1);
  return text;
}

}  // namespace quilo
