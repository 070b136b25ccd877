// SPDX-License-Identifier: MIT
// The gateway's secrets: bearer tokens and e-mail codes are handed out once
// and kept only as digests, so a copy of the database opens no session.
#pragma once

#include <string>
#include <string_view>

#include "core/result.h"

namespace quilo::gateway {

// A fresh bearer token: 32 random bytes as 64 lower-case hex digits;
// "random_failed" when the kernel's source fails.
Result<std::string> new_token();
// Six decimal digits, every value equally likely; "random_failed" as above.
Result<std::string> new_code();
// `count` random bytes as hex digits (salts, avatar seeds).
Result<std::string> random_hex(std::size_t count);

// SHA-256 of `text` as 64 lower-case hex digits: what is stored for a token.
std::string digest(std::string_view text);
// SHA-256 of salt ":" code: what is stored for an e-mail code.
std::string code_digest(std::string_view salt, std::string_view code);

// Whether two strings are equal, in time that depends only on their lengths,
// so comparing a digest tells nothing about how much of it matched.
bool equal_in_constant_time(std::string_view a, std::string_view b);

}  // namespace quilo::gateway
