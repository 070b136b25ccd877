// SPDX-License-Identifier: MIT
#include "release/semantic_version.h"

#include <gtest/gtest.h>

namespace quilo {
namespace {

// The pairs cover these rules: a prerelease sorts before its release; fields and numeric
// identifiers compare as numbers (9 < 10, 2 < 11); with an equal prefix, fewer identifiers is
// older; numeric identifiers sort before alphanumeric ones. Both operators are checked.
TEST(SemanticVersion, OrdersByPrecedence) {
  // Each pair: the first is older than the second.
  struct Case { std::string_view older, newer; };
  for (auto c : {Case{"1.0.43", "1.1.0-beta.1"}, Case{"1.0.43-beta.1", "1.0.43"}, Case{"1.0.43", "1.0.44"},
                 Case{"1.9.0", "1.10.0"}, Case{"1.0.0-alpha", "1.0.0-alpha.1"}, Case{"1.0.0-alpha.1", "1.0.0-alpha.beta"},
                 Case{"1.0.0-beta.2", "1.0.0-beta.11"}, Case{"1.0.0-rc.1", "1.0.0"}, Case{"0.9.99", "1.0.0-0"}}) {
    auto older = SemanticVersion::parse(c.older), newer = SemanticVersion::parse(c.newer);
    ASSERT_TRUE(older && newer) << c.older << " " << c.newer;
    EXPECT_LT(*older, *newer) << c.older << " < " << c.newer;
    EXPECT_GT(*newer, *older) << c.newer << " > " << c.older;
  }
}

// Whatever follows "+" plays no part in equality.
TEST(SemanticVersion, IgnoresBuildMetadata) {
  EXPECT_EQ(SemanticVersion::parse("1.0.43+build.7").value(), SemanticVersion::parse("1.0.43").value());
  EXPECT_EQ(SemanticVersion::parse("1.0.43-rc.1+x").value(), SemanticVersion::parse("1.0.43-rc.1+y").value());
}

// Refused are: fewer or more than three core fields, a prefix, leading zeros in the core or in
// numeric identifiers, empty identifiers, an empty part after "-" or "+", underscores, surrounding
// space, non-digits, and a number too large to hold.
TEST(SemanticVersion, RejectsWhatIsNotOne) {
  for (std::string_view bad : {"", "1", "1.0", "1.0.43.1", "v1.0.43", "01.0.0", "1.00.0", "1.0.-1", "1.0.43-",
                               "1.0.43-beta..1", "1.0.43-01", "1.0.43+", "1.0.43-beta_1", " 1.0.43", "1.0.x",
                               "99999999999999999999.0.0"}) {
    auto version = SemanticVersion::parse(bad);
    ASSERT_FALSE(version) << bad;
    EXPECT_EQ(version.error().code, "invalid_version") << bad;
  }
}

}  // namespace
}  // namespace quilo
