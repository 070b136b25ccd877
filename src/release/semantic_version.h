// SPDX-License-Identifier: MIT
// Semantic versions (MAJOR.MINOR.PATCH, an optional pre-release after "-",
// optional build metadata after "+") and their precedence, which decides
// whether a release is newer than the running program.
#pragma once

#include <compare>
#include <string>
#include <string_view>
#include <vector>

#include "core/result.h"

namespace quilo {

class SemanticVersion {
 public:
  // "invalid_version" for anything that is not a semantic version: missing
  // parts, leading zeros in numbers, empty or non-alphanumeric identifiers.
  static Result<SemanticVersion> parse(std::string_view text);

  // Precedence: numbers first, then a pre-release below its release, then
  // the pre-release identifiers one by one. Build metadata plays no part.
  std::strong_ordering operator<=>(const SemanticVersion& other) const;
  bool operator==(const SemanticVersion& other) const { return (*this <=> other) == 0; }

  const std::string& text() const { return text_; }  // as parsed

 private:
  std::string text_;
  unsigned long long major_ = 0, minor_ = 0, patch_ = 0;
  std::vector<std::string> pre_release_;  // empty for a release
};

}  // namespace quilo
