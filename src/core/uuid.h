// SPDX-License-Identifier: MIT
// UUIDs as 16 bytes; text is 8-4-4-4-12 hex digits. Lower case is our usual
// form, upper case the form image ids take.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/result.h"

namespace quilo {

struct Uuid {
  std::array<std::uint8_t, 16> bytes{};

  // Lower-case 8-4-4-4-12 text.
  std::string text() const;
  // Upper-case 8-4-4-4-12 text.
  std::string upper_text() const;

  bool operator==(const Uuid&) const = default;
};

// A fresh version 4 (random) UUID from the secure source; "random_failed"
// when that source fails.
Result<Uuid> new_uuid();

// Reads 8-4-4-4-12 hex text in either case; "invalid_input" for anything
// else (braces, missing dashes, surrounding spaces, wrong length).
Result<Uuid> parse_uuid(std::string_view text);

}  // namespace quilo
