// SPDX-License-Identifier: MIT
#include "core/base64.h"

#include <openssl/evp.h>

namespace quilo {

namespace {

// This is the standard alphabet only: '=' and whitespace are outside it.
bool in_alphabet(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' ||
         c == '/';
}

}  // namespace

std::string base64_encode(std::string_view bytes) {
  // Four characters per 3-byte group, rounded up: 5 bytes give 8 characters. The NUL that
  // EVP_EncodeBlock writes after the text lands on the string's own terminator.
  std::string text(4 * ((bytes.size() + 2) / 3), '\0');
  EVP_EncodeBlock(reinterpret_cast<unsigned char*>(text.data()),
                  reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<int>(bytes.size()));
  return text;
}

Result<std::string> base64_decode(std::string_view text) {
  // EVP_DecodeBlock skips whitespace and does not report padding, so the
  // shape is checked here and the padding count taken off its output.
  if (text.size() % 4 != 0) return fail("invalid_input", "base64 length is not a multiple of 4");
  std::size_t padding = 0;
  // "==" is tested first, since such text also ends with '='.
  if (text.ends_with("==")) padding = 2;
  else if (text.ends_with('=')) padding = 1;
  // The trailing padding is left out of the check, so an '=' anywhere else fails it.
  for (std::size_t i = 0; i + padding < text.size(); ++i) {
    if (!in_alphabet(text[i])) return fail("invalid_input", "character outside the base64 alphabet");
  }
  // EVP_DecodeBlock counts padding as zero bytes, so it writes 3 bytes per 4 characters. A
  // 4-character text ending in one '=' gives 3 written, minus 1 padding, which is 2 bytes. Empty
  // text gives 0.
  std::string bytes(text.size() / 4 * 3, '\0');
  int written = EVP_DecodeBlock(reinterpret_cast<unsigned char*>(bytes.data()),
                                reinterpret_cast<const unsigned char*>(text.data()),
                                static_cast<int>(text.size()));
  if (written < 0) return fail("invalid_input", "malformed base64");
  bytes.resize(static_cast<std::size_t>(written) - padding);
  return bytes;
}

}  // namespace quilo
