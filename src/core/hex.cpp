// SPDX-License-Identifier: MIT
#include "core/hex.h"

namespace quilo {

// Each byte becomes its high-nibble digit then its low-nibble digit: byte 0xA7 gives "a7", so the
// output is twice the input's length.
std::string hex_encode(std::string_view bytes) {
  static constexpr char digits[] = "0123456789abcdef";
  std::string text;
  text.reserve(bytes.size() * 2);
  for (unsigned char byte : bytes) {
    text.push_back(digits[byte >> 4]);
    text.push_back(digits[byte & 15]);
  }
  return text;
}

}  // namespace quilo
