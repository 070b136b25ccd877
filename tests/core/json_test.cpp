// SPDX-License-Identifier: MIT
#include "core/json.h"

#include <gtest/gtest.h>

namespace quilo {
namespace {

std::string nested(std::size_t depth, char open, char close) {
  std::string text(depth, open);
  text.append(depth, close);
  return text;
}

TEST(Json, NestingIsBoundedSoDumpingNeverOverflowsTheStack) {
  const std::size_t limit = max_json_depth;
  // Arrays of arrays, and objects whose members hold the next level.
  auto objects = [](std::size_t depth) {
    std::string text;
    for (std::size_t i = 0; i < depth; ++i) text += "{\"a\":";
    text += "1";
    text.append(depth, '}');
    return text;
  };
  for (const std::string& deepest_allowed : {nested(limit, '[', ']'), objects(limit)}) {
    auto value = parse_json(deepest_allowed);
    ASSERT_TRUE(value) << deepest_allowed.substr(0, 20);
    EXPECT_EQ(dump_json(*value), deepest_allowed);
    EXPECT_TRUE(parse_ordered_json(deepest_allowed));
  }
  // One level more, and a bomb of four megabytes that would crash a dump.
  for (const std::string& too_deep : {nested(limit + 1, '[', ']'), objects(limit + 1), nested(2 << 20, '[', ']')}) {
    auto value = parse_json(too_deep);
    ASSERT_FALSE(value) << too_deep.size();
    EXPECT_EQ(value.error().code, "invalid_json");
    EXPECT_EQ(parse_ordered_json(too_deep).error().code, "invalid_json");
  }
}

}  // namespace
}  // namespace quilo
