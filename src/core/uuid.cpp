// SPDX-License-Identifier: MIT
#include "core/uuid.h"

#include <algorithm>

#include "core/secure_random.h"

namespace quilo {

namespace {

// Positions of the dashes in the 36-character text form.
constexpr std::array<std::size_t, 4> kDashes{8, 13, 18, 23};
constexpr std::size_t kTextLength = 36;

bool is_dash_position(std::size_t i) { return std::ranges::find(kDashes, i) != kDashes.end(); }

std::string format(const Uuid& id, std::string_view digits) {
  std::string out;
  out.reserve(kTextLength);
  for (std::size_t i = 0; i < id.bytes.size(); ++i) {
    // The output length is checked before each byte, so dashes land at 8, 13, 18 and 23, and 16
    // bytes plus 4 dashes make exactly 36 characters.
    if (is_dash_position(out.size())) out.push_back('-');
    out.push_back(digits[id.bytes[i] >> 4]);
    out.push_back(digits[id.bytes[i] & 0x0f]);
  }
  return out;
}

int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

std::string Uuid::text() const { return format(*this, "0123456789abcdef"); }
std::string Uuid::upper_text() const { return format(*this, "0123456789ABCDEF"); }

Result<Uuid> new_uuid() {
  std::string random = TRY(secure_random_bytes(16));
  Uuid id;
  std::ranges::copy(random, id.bytes.begin());
  // Version nibble 4 lands at text index 14, and the variant bits 10 make index 19 one of 8, 9, a
  // or b.
  id.bytes[6] = (id.bytes[6] & 0x0f) | 0x40;  // version 4
  id.bytes[8] = (id.bytes[8] & 0x3f) | 0x80;  // RFC 4122 variant
  return id;
}

Result<Uuid> parse_uuid(std::string_view text) {
  // With the length fixed at 36 and every dash position checked, exactly 32 hex digits remain, so
  // nibble / 2 stays within 0 to 15.
  if (text.size() != kTextLength) return fail("invalid_input", "a UUID has 36 characters");
  Uuid id;
  std::size_t nibble = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (is_dash_position(i)) {
      if (text[i] != '-') return fail("invalid_input", "UUID dash missing");
      continue;
    }
    int value = hex_value(text[i]);
    if (value < 0) return fail("invalid_input", "UUID digit is not hexadecimal");
    auto& byte = id.bytes[nibble / 2];
    // An even nibble overwrites the whole byte with the high half and an odd one ORs in the low
    // half: "3f" gives 0x30, then 0x3f.
    byte = static_cast<std::uint8_t>(nibble % 2 == 0 ? value << 4 : byte | value);
    ++nibble;
  }
  // Any version and variant bits are accepted.
  return id;
}

}  // namespace quilo
