// SPDX-License-Identifier: MIT
#include "gateway/secrets.h"

#include <openssl/crypto.h>
#include <openssl/sha.h>

#include <cstdint>

#include "core/hex.h"
#include "core/secure_random.h"

namespace quilo::gateway {

Result<std::string> random_hex(std::size_t count) { return hex_encode(TRY(secure_random_bytes(count))); }

Result<std::string> new_token() { return random_hex(32); }

Result<std::string> new_code() {
  // Values at or above the largest multiple of a million that fits are drawn
  // again, so no code is likelier than another.
  constexpr std::uint32_t span = 1'000'000;
  // 4294967295 % 1000000 is 967295, so fair_limit is 4294000000: exactly 4294 whole runs of a
  // million lie below it.
  constexpr std::uint32_t fair_limit = UINT32_MAX - UINT32_MAX % span;
  for (;;) {
    std::string bytes = TRY(secure_random_bytes(4));
    std::uint32_t value = 0;
    // The four bytes are read big-endian into one 32-bit value.
    for (unsigned char byte : bytes) value = value << 8 | byte;
    if (value >= fair_limit) continue;
    std::string code = std::to_string(value % span);
    // Left-padded to six digits: a value of 42 gives "000042".
    return std::string(6 - code.size(), '0') + code;
  }
}

std::string digest(std::string_view text) {
  unsigned char out[SHA256_DIGEST_LENGTH];
  // Hashes the bytes as they are, with no terminator.
  SHA256(reinterpret_cast<const unsigned char*>(text.data()), text.size(), out);
  return hex_encode(std::string_view(reinterpret_cast<const char*>(out), sizeof out));
}

std::string code_digest(std::string_view salt, std::string_view code) {
  // The colon separates the salt from the code in the hashed text.
  return digest(std::string(salt) + ":" + std::string(code));
}

bool equal_in_constant_time(std::string_view a, std::string_view b) {
  // Different lengths return at once, so only the length can show in the timing.
  return a.size() == b.size() && CRYPTO_memcmp(a.data(), b.data(), a.size()) == 0;
}

}  // namespace quilo::gateway
