// SPDX-License-Identifier: MIT
#include "core/aes_gcm.h"

#include <openssl/evp.h>

#include <memory>

#include "core/secure_random.h"

namespace quilo {

namespace {

// Lets every early return in start() and the callers free the OpenSSL context.
struct CipherContextFree {
  void operator()(EVP_CIPHER_CTX* ctx) const { EVP_CIPHER_CTX_free(ctx); }
};
using CipherContext = std::unique_ptr<EVP_CIPHER_CTX, CipherContextFree>;

const unsigned char* bytes_of(std::string_view s) { return reinterpret_cast<const unsigned char*>(s.data()); }
unsigned char* bytes_of(std::string& s) { return reinterpret_cast<unsigned char*>(s.data()); }
// OpenSSL takes lengths as int, so sizes are narrowed here.
int size_of(std::string_view s) { return static_cast<int>(s.size()); }

// Starts a GCM context in the given direction (1 encrypt, 0 decrypt) with
// key, nonce and associated data fed in; null if OpenSSL refuses any step.
CipherContext start(int encrypt, std::string_view key, std::string_view nonce,
                    std::string_view associated_data) {
  // The steps run in this order. The cipher is chosen first without a key, then the nonce length
  // is set, then key and nonce are loaded. The associated data is fed last, through an update with
  // no output, and it must come before any plaintext.
  CipherContext ctx(EVP_CIPHER_CTX_new());
  int ignored = 0;
  if (!ctx ||
      EVP_CipherInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, nullptr, nullptr, encrypt) != 1 ||
      EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_IVLEN, size_of(nonce), nullptr) != 1 ||
      EVP_CipherInit_ex(ctx.get(), nullptr, nullptr, bytes_of(key), bytes_of(nonce), encrypt) != 1 ||
      EVP_CipherUpdate(ctx.get(), nullptr, &ignored, bytes_of(associated_data), size_of(associated_data)) != 1) {
    return nullptr;
  }
  return ctx;
}

}  // namespace

Result<std::string> aes_gcm_seal(std::string_view key, std::string_view plaintext,
                                 std::string_view associated_data) {
  if (key.size() != kAesGcmKeySize) return fail("invalid_input", "AES-256 key must be 32 bytes");
  // The random nonce becomes the first 12 bytes of the result, and resize keeps them. A 5-byte
  // plaintext gives 12 + 5 + 16 = 33 bytes.
  std::string sealed = TRY(secure_random_bytes(kAesGcmNonceSize));
  sealed.resize(kAesGcmNonceSize + plaintext.size() + kAesGcmTagSize);
  // This view stays valid because `sealed` is not resized after this line.
  std::string_view nonce(sealed.data(), kAesGcmNonceSize);

  CipherContext ctx = start(1, key, nonce, associated_data);
  if (!ctx) return fail("encrypt_failed", "cipher set-up refused");
  // GCM's ciphertext is as long as the plaintext, so Final writes nothing more, and the tag lands
  // at out + plaintext.size(). The tag can only be read after Final.
  unsigned char* out = bytes_of(sealed) + kAesGcmNonceSize;
  int written = 0;
  int final_written = 0;
  if (EVP_EncryptUpdate(ctx.get(), out, &written, bytes_of(plaintext), size_of(plaintext)) != 1 ||
      EVP_EncryptFinal_ex(ctx.get(), out + written, &final_written) != 1 ||
      EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_GET_TAG, kAesGcmTagSize, out + plaintext.size()) != 1) {
    return fail("encrypt_failed", "encryption refused");
  }
  return sealed;
}

Result<std::string> aes_gcm_open(std::string_view key, std::string_view sealed,
                                 std::string_view associated_data) {
  if (key.size() != kAesGcmKeySize) return fail("invalid_input", "AES-256 key must be 32 bytes");
  // Sealing an empty plaintext gives exactly 28 bytes, the shortest valid input.
  if (sealed.size() < kAesGcmNonceSize + kAesGcmTagSize) return fail("decrypt_failed", "sealed text too short");
  std::string_view nonce = sealed.substr(0, kAesGcmNonceSize);
  // For a 33-byte input, bytes 0–11 are the nonce, 12–16 the ciphertext and 17–32 the tag.
  std::string_view ciphertext = sealed.substr(kAesGcmNonceSize, sealed.size() - kAesGcmNonceSize - kAesGcmTagSize);
  // The tag is copied so that the control call, which takes a non-const pointer, gets a writable
  // buffer.
  std::string tag(sealed.substr(sealed.size() - kAesGcmTagSize));

  CipherContext ctx = start(0, key, nonce, associated_data);
  if (!ctx) return fail("decrypt_failed", "cipher set-up refused");
  std::string plaintext(ciphertext.size(), '\0');
  int written = 0;
  int final_written = 0;
  // The tag is checked in DecryptFinal; until it passes, the plaintext is not
  // to be trusted and is dropped with the failure.
  if (EVP_DecryptUpdate(ctx.get(), bytes_of(plaintext), &written, bytes_of(ciphertext), size_of(ciphertext)) != 1 ||
      EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_TAG, kAesGcmTagSize, tag.data()) != 1 ||
      EVP_DecryptFinal_ex(ctx.get(), bytes_of(plaintext) + written, &final_written) != 1) {
    return fail("decrypt_failed", "authentication failed");
  }
  return plaintext;
}

}  // namespace quilo
