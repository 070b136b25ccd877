// SPDX-License-Identifier: MIT
#include "core/aes_gcm.h"

#include <gtest/gtest.h>

namespace quilo {
namespace {

// A 32-byte key. The last test shows that sizes around it are refused.
const std::string kKey(32, 'k');
const std::string kOtherKey(32, 'o');
// The associated data are not encrypted but are bound into the tag, so opening with any other
// associated data fails.
constexpr std::string_view kAssociated = "service=quilo;account=personal";

TEST(AesGcm, SealsAndOpens) {
  // The plaintexts are empty, short, binary with a NUL and 0xff, and large.
  for (const std::string& plaintext : {std::string(), std::string("sk-secret"), std::string("\0\1\2\xff", 4),
                                       std::string(100'000, 'x')}) {
    auto sealed = aes_gcm_seal(kKey, plaintext, kAssociated);
    ASSERT_TRUE(sealed) << plaintext.size();
    // The sealed string holds the nonce, then a ciphertext as long as the plaintext, then the tag.
    EXPECT_EQ(sealed->size(), kAesGcmNonceSize + plaintext.size() + kAesGcmTagSize);
    // An empty string would be found at position 0 of any string, so the check is skipped for it.
    if (!plaintext.empty()) {
      EXPECT_EQ(sealed->find(plaintext), std::string::npos);
    }
    auto opened = aes_gcm_open(kKey, *sealed, kAssociated);
    ASSERT_TRUE(opened) << plaintext.size();
    EXPECT_EQ(*opened, plaintext);
  }
}

TEST(AesGcm, EachSealUsesAFreshNonce) {
  // The key, text and associated data are all the same, so only a new nonce can make the two
  // results differ.
  EXPECT_NE(aes_gcm_seal(kKey, "same", kAssociated).value(), aes_gcm_seal(kKey, "same", kAssociated).value());
}

TEST(AesGcm, OpenRefusesAnythingButTheOriginal) {
  const std::string sealed = aes_gcm_seal(kKey, "sk-secret", kAssociated).value();
  // Flips the lowest bit of the byte at `at` in a copy of the sealed string.
  auto flipped = [&](std::size_t at) {
    std::string s = sealed;
    s[at] ^= 0x01;
    return s;
  };
  struct Case {
    std::string_view what;
    std::string key, sealed, associated;
  };
  for (const Case& c : {
           Case{"wrong key", kOtherKey, sealed, std::string(kAssociated)},
           Case{"other associated data", kKey, sealed, "service=quilo;account=other"},
           Case{"no associated data", kKey, sealed, ""},
           Case{"nonce altered", kKey, flipped(0), std::string(kAssociated)},
           Case{"ciphertext altered", kKey, flipped(kAesGcmNonceSize), std::string(kAssociated)},
           Case{"tag altered", kKey, flipped(sealed.size() - 1), std::string(kAssociated)},
           Case{"tag cut short", kKey, sealed.substr(0, sealed.size() - 1), std::string(kAssociated)},
           Case{"shorter than nonce and tag", kKey, sealed.substr(0, 27), std::string(kAssociated)},
           Case{"empty", kKey, "", std::string(kAssociated)},
       }) {
    auto opened = aes_gcm_open(c.key, c.sealed, c.associated);
    ASSERT_FALSE(opened) << c.what;
    // Every kind of tampering reports the same code, so the result does not say which part was
    // altered.
    EXPECT_EQ(opened.error().code, "decrypt_failed") << c.what;
  }
}

TEST(AesGcm, RejectsKeysOfTheWrongSize) {
  // Sizes just around 32 are refused, 16 included.
  for (std::size_t size : {0, 16, 31, 33}) {
    std::string key(size, 'k');
    EXPECT_EQ(aes_gcm_seal(key, "x", "").error().code, "invalid_input") << size;
    // The key is refused before the 40-byte sealed input is looked at.
    EXPECT_EQ(aes_gcm_open(key, std::string(40, 's'), "").error().code, "invalid_input") << size;
  }
}

}  // namespace
}  // namespace quilo
