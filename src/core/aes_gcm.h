// SPDX-License-Identifier: MIT
// AES-256-GCM sealing of small secrets at rest. A sealed text is
// 12-byte random nonce || ciphertext || 16-byte tag, so it carries everything
// but the key and the associated data needed to open it.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "core/result.h"

namespace quilo {

inline constexpr std::size_t kAesGcmKeySize = 32;
inline constexpr std::size_t kAesGcmNonceSize = 12;
inline constexpr std::size_t kAesGcmTagSize = 16;

// Encrypts `plaintext` under `key` (32 bytes) with a fresh random nonce,
// binding `associated_data` to it. "invalid_input" for a key of the wrong
// size, "random_failed" without a nonce, "encrypt_failed" if OpenSSL refuses.
Result<std::string> aes_gcm_seal(std::string_view key, std::string_view plaintext,
                                 std::string_view associated_data);

// The plaintext of a sealed text made with the same key and associated data.
// "invalid_input" for a key of the wrong size; "decrypt_failed" for a wrong
// key, other associated data, or a truncated or altered sealed text.
Result<std::string> aes_gcm_open(std::string_view key, std::string_view sealed,
                                 std::string_view associated_data);

}  // namespace quilo
