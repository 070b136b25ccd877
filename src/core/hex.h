// SPDX-License-Identifier: MIT
// Lower-case hexadecimal, the form of tokens and digests we hand out.
#pragma once

#include <string>
#include <string_view>

namespace quilo {

// Two lower-case hex digits per byte of `bytes`; empty for empty input.
std::string hex_encode(std::string_view bytes);

}  // namespace quilo
