// SPDX-License-Identifier: MIT
#include "release/semantic_version.h"

#include <algorithm>
#include <charconv>
#include <ranges>
#include <tuple>

namespace quilo {

namespace {

// An empty text counts as not numeric.
bool all_digits(std::string_view s) { return !s.empty() && std::ranges::all_of(s, [](char c) { return c >= '0' && c <= '9'; }); }

bool identifier_chars(std::string_view s) {
  return !s.empty() && std::ranges::all_of(s, [](char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '-';
  });
}

// A numeric part: digits, no leading zero unless it is "0", and it fits.
bool parse_number(std::string_view s, unsigned long long& out) {
  if (!all_digits(s) || (s.size() > 1 && s.front() == '0')) return false;
  // from_chars fails on overflow, so a part such as "18446744073709551616" is refused rather than
  // wrapped.
  auto [end, error] = std::from_chars(s.data(), s.data() + s.size(), out);
  return error == std::errc() && end == s.data() + s.size();
}

// Always at least one part: an empty text is one empty identifier, which
// the callers reject.
std::vector<std::string_view> split(std::string_view s, char separator) {
  if (s.empty()) return {s};
  std::vector<std::string_view> parts;
  // An empty piece between separators stays in the list, so "1..2" gives "1", "" and "2", and the
  // callers reject the empty one.
  for (auto part : std::views::split(s, separator)) parts.emplace_back(part.begin(), part.end());
  return parts;
}

// Identifiers of digits only compare as numbers and rank below the others,
// which compare as ASCII text.
std::strong_ordering compare_identifier(std::string_view a, std::string_view b) {
  bool a_number = all_digits(a), b_number = all_digits(b);
  if (a_number && b_number) {
    // "10" against "9": the sizes 2 and 1 decide, so "10" is larger.
    if (a.size() != b.size()) return a.size() <=> b.size();  // no leading zeros: longer is larger
    return a.compare(b) <=> 0;
  }
  // A numeric identifier ranks below a text one: "1" comes before "alpha".
  if (a_number != b_number) return a_number ? std::strong_ordering::less : std::strong_ordering::greater;
  return a.compare(b) <=> 0;
}

}  // namespace

Result<SemanticVersion> SemanticVersion::parse(std::string_view text) {
  auto invalid = [&] { return fail("invalid_version", std::string(text)); };
  SemanticVersion version;
  version.text_ = std::string(text);

  std::string_view rest = text;
  // Build metadata is cut off first, so a dash inside it is not read as a pre-release:
  // "1.0.0+build-5" has no pre-release.
  if (auto plus = rest.find('+'); plus != std::string_view::npos) {
    for (auto identifier : split(rest.substr(plus + 1), '.')) {
      if (!identifier_chars(identifier)) return invalid();
    }
    rest = rest.substr(0, plus);
  }
  // Only the first dash starts the pre-release, so "1.0.0-rc-1" has the single identifier "rc-1".
  // Leading zeros are refused here but allowed in build metadata.
  if (auto dash = rest.find('-'); dash != std::string_view::npos) {
    for (auto identifier : split(rest.substr(dash + 1), '.')) {
      if (!identifier_chars(identifier)) return invalid();
      if (all_digits(identifier) && identifier.size() > 1 && identifier.front() == '0') return invalid();
      version.pre_release_.emplace_back(identifier);
    }
    rest = rest.substr(0, dash);
  }
  auto numbers = split(rest, '.');
  if (numbers.size() != 3 || !parse_number(numbers[0], version.major_) || !parse_number(numbers[1], version.minor_) ||
      !parse_number(numbers[2], version.patch_)) {
    return invalid();
  }
  return version;
}

std::strong_ordering SemanticVersion::operator<=>(const SemanticVersion& other) const {
  // Major, then minor, then patch decide; the pre-release is read only when all three are equal.
  if (auto c = std::tie(major_, minor_, patch_) <=> std::tie(other.major_, other.minor_, other.patch_); c != 0) return c;
  // When either side has no pre-release, the bools decide: "1.0.0" (true) against "1.0.0-alpha"
  // (false) is greater, and two releases compare equal.
  if (pre_release_.empty() || other.pre_release_.empty()) return pre_release_.empty() <=> other.pre_release_.empty();
  // A shorter list that is a prefix of the other ranks lower, so "alpha" comes before "alpha.1".
  return std::lexicographical_compare_three_way(pre_release_.begin(), pre_release_.end(), other.pre_release_.begin(),
                                                other.pre_release_.end(), compare_identifier);
}

}  // namespace quilo
