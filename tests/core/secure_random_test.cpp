// SPDX-License-Identifier: MIT
#include "core/secure_random.h"

#include <gtest/gtest.h>

namespace quilo {
namespace {

TEST(SecureRandom, GivesTheAskedNumberOfBytes) {
  for (std::size_t count : {0, 1, 16, 32, 100'000}) {
    auto bytes = secure_random_bytes(count);
    ASSERT_TRUE(bytes) << count;
    EXPECT_EQ(bytes->size(), count);
  }
}

TEST(SecureRandom, TwoDrawsDiffer) {
  // 2^-256 chance of a false failure.
  EXPECT_NE(secure_random_bytes(32).value(), secure_random_bytes(32).value());
}

}  // namespace
}  // namespace quilo
