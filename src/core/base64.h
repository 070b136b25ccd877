// SPDX-License-Identifier: MIT
// Base64 in the standard alphabet with padding, the form every service we
// talk to and our own stored records use.
#pragma once

#include <string>
#include <string_view>

#include "core/result.h"

namespace quilo {

// The padded text of `bytes`; empty for empty input.
std::string base64_encode(std::string_view bytes);

// The bytes behind padded text; "invalid_input" when the length is not a
// multiple of four, a character is outside the alphabet (whitespace included),
// or padding appears anywhere but the last one or two places.
Result<std::string> base64_decode(std::string_view text);

}  // namespace quilo
