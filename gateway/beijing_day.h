// SPDX-License-Identifier: MIT
// Daily quotas run on Beijing time (UTC+8 all year, no summer time): a day
// begins at 16:00 UTC of the day before.
#pragma once

#include <cstdint>
#include <string>

namespace quilo::gateway {

// The number of the Beijing calendar day holding `unix_seconds` (days since
// 1970-01-01 in Beijing).
std::int64_t beijing_day(std::int64_t unix_seconds);
// The Unix time at which the Beijing day after `unix_seconds`'s begins.
std::int64_t next_beijing_midnight(std::int64_t unix_seconds);
// `unix_seconds` as UTC text, "2026-12-14T16:00:00Z".
std::string utc_text(std::int64_t unix_seconds);

}  // namespace quilo::gateway
