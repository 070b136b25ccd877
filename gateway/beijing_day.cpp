// SPDX-License-Identifier: MIT
#include "gateway/beijing_day.h"

#include <ctime>

namespace quilo::gateway {

namespace {

constexpr std::int64_t seconds_per_day = 86'400;
// Beijing stays at UTC+8 all year, so one fixed offset is enough.
constexpr std::int64_t beijing_offset = 8 * 3'600;

// Floor division: days before 1970 count down, not towards zero.
std::int64_t floor_div(std::int64_t a, std::int64_t b) { return a / b - (a % b != 0 && (a < 0) != (b < 0)); }

}  // namespace

std::int64_t beijing_day(std::int64_t unix_seconds) {
  // Example: 1'773'108'000 plus 28'800 is 1'773'136'800; divided by 86'400 that floors to day
  // 20522, at 10:00 Beijing time.
  return floor_div(unix_seconds + beijing_offset, seconds_per_day);
}

std::int64_t next_beijing_midnight(std::int64_t unix_seconds) {
  // For the same time: (20522 + 1) * 86'400 - 28'800 = 1'773'158'400.
  return (beijing_day(unix_seconds) + 1) * seconds_per_day - beijing_offset;
}

std::string utc_text(std::int64_t unix_seconds) {
  std::time_t when = static_cast<std::time_t>(unix_seconds);
  std::tm parts{};
  gmtime_r(&when, &parts);
  char text[32];
  // The 32-byte buffer holds the 20 characters this format yields for four-digit years.
  std::size_t length = std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &parts);
  return std::string(text, length);
}

}  // namespace quilo::gateway
