// SPDX-License-Identifier: MIT
#include "core/uuid.h"

#include <gtest/gtest.h>

#include <regex>

namespace quilo {
namespace {

TEST(Uuid, NewIsVersion4InLowerCaseText) {
  // The pattern fixes the version digit at 4, limits the fourth group's first digit to 8, 9, a or
  // b, and accepts lower case only.
  const std::regex v4("[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}");
  Uuid first = new_uuid().value();
  Uuid second = new_uuid().value();
  EXPECT_NE(first, second);
  for (const Uuid& id : {first, second}) {
    EXPECT_TRUE(std::regex_match(id.text(), v4)) << id.text();
  }
}

TEST(Uuid, ParsesEitherCaseAndFormatsBoth) {
  for (std::string_view text : {"0f1e2d3c-4b5a-6978-8796-a5b4c3d2e1f0", "0F1E2D3C-4B5A-6978-8796-A5B4C3D2E1F0",
                                "0f1E2d3C-4b5A-6978-8796-a5B4c3D2e1F0"}) {
    auto id = parse_uuid(text);
    ASSERT_TRUE(id) << text;
    // Whatever the input case, text() gives every hex digit in lower case and upper_text() in
    // upper case.
    EXPECT_EQ(id->text(), "0f1e2d3c-4b5a-6978-8796-a5b4c3d2e1f0") << text;
    EXPECT_EQ(id->upper_text(), "0F1E2D3C-4B5A-6978-8796-A5B4C3D2E1F0") << text;
    // Bytes follow the text in order: the first pair "0f" gives bytes[0] = 0x0f and the last pair
    // "f0" gives bytes[15] = 0xf0.
    EXPECT_EQ(id->bytes[0], 0x0f);
    EXPECT_EQ(id->bytes[15], 0xf0);
  }
}

TEST(Uuid, RejectsOtherShapes) {
  // Each shape is off in one way: empty, no hyphens, braces, a leading space, one digit short or
  // extra, an underscore separator, a non-hex g, or a hyphen moved one place.
  for (std::string_view bad : {"", "0f1e2d3c4b5a69788796a5b4c3d2e1f0", "{0f1e2d3c-4b5a-6978-8796-a5b4c3d2e1f0}",
                               " 0f1e2d3c-4b5a-6978-8796-a5b4c3d2e1f0", "0f1e2d3c-4b5a-6978-8796-a5b4c3d2e1f",
                               "0f1e2d3c-4b5a-6978-8796-a5b4c3d2e1f0a", "0f1e2d3c-4b5a-6978-8796_a5b4c3d2e1f0",
                               "0f1e2d3c-4b5a-6978-8796-a5b4c3d2e1g0", "0f1e2d3c4-b5a-6978-8796-a5b4c3d2e1f0"}) {
    auto id = parse_uuid(bad);
    ASSERT_FALSE(id) << bad;
    EXPECT_EQ(id.error().code, "invalid_input") << bad;
  }
}

}  // namespace
}  // namespace quilo
