// SPDX-License-Identifier: MIT
#include "core/base64.h"

#include <gtest/gtest.h>

namespace quilo {
namespace {

// Each case is checked both ways: the bytes encode to the text, and the text decodes back to the
// bytes. Lengths one to six give two, one and no padding characters. The three-byte case holds a
// zero byte, and its text uses '+' and '/'.
TEST(Base64, EncodesAndDecodesKnownVectors) {
  struct Case {
    std::string_view bytes, text;
  };
  for (auto c : {Case{"", ""}, Case{"f", "Zg=="}, Case{"fo", "Zm8="}, Case{"foo", "Zm9v"}, Case{"foob", "Zm9vYg=="},
                 Case{"fooba", "Zm9vYmE="}, Case{"foobar", "Zm9vYmFy"},
                 Case{std::string_view("\xfb\xff\x00", 3), "+/8A"}}) {
    EXPECT_EQ(base64_encode(c.bytes), c.text) << c.text;
    auto decoded = base64_decode(c.text);
    ASSERT_TRUE(decoded) << c.text;
    EXPECT_EQ(*decoded, c.bytes) << c.text;
  }
}

TEST(Base64, RoundTripsEveryByteValue) {
  std::string bytes;
  for (int i = 0; i < 256; ++i) bytes.push_back(static_cast<char>(i));
  // Lengths 256, 255 and 254 leave remainders of 1, 0 and 2 modulo three, so every padding length
  // is exercised on binary data.
  for (std::size_t length : {bytes.size(), bytes.size() - 1, bytes.size() - 2}) {
    std::string prefix = bytes.substr(0, length);
    // value() throws if decoding fails, which gtest reports as a failure of this test.
    EXPECT_EQ(base64_decode(base64_encode(prefix)).value(), prefix) << length;
  }
}

TEST(Base64, DecodeRejectsMalformedText) {
  // The list covers lengths that are not a multiple of four, padding that is misplaced or
  // excessive, and data after padding. It also covers whitespace, characters outside the alphabet
  // (including '-' and '_'), and an embedded zero byte. Each one must fail as "invalid_input".
  const std::string_view malformed[] = {"Zg",       "Zg=",    "Zm9vY", "Z===",     "====",     "=Zg=",
                                        "Zm=v",     "Zg==Zg==", "Zm9v\n", "Zm 9v", "Zm9v!A==", "Zm9v-_==",
                                        std::string_view("Zm9\0", 4)};
  for (std::string_view bad : malformed) {
    auto decoded = base64_decode(bad);
    ASSERT_FALSE(decoded) << bad;
    EXPECT_EQ(decoded.error().code, "invalid_input") << bad;
  }
}

}  // namespace
}  // namespace quilo
