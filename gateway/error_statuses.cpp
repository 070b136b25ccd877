// SPDX-License-Identifier: MIT
#include "gateway/error_statuses.h"

#include <map>

namespace quilo::gateway {

namespace {

// std::less<> makes lookups transparent, so status_of_error can search with a string_view without
// building a std::string. A code not listed here, such as an engine's, yields nullopt.
const std::map<std::string, int, std::less<>> status_of_code = {
    {"invalid_input", 400},   {"invalid_code", 400}, {"session_expired", 401},
    {"unauthorized", 403},    {"not_found", 404},    {"input_too_long", 413},
    {"daily_limit", 429},     {"rate_limited", 429}, {"gateway_unavailable", 503},
};

}  // namespace

std::optional<int> status_of_error(std::string_view code) {
  auto known = status_of_code.find(code);
  if (known == status_of_code.end()) return std::nullopt;
  return known->second;
}

// These are the statuses cpp-httplib may set on its own. A 405 for an unrouted method reads as
// not_found, just like 404. A 414, 416 or 431 for a bad URI, range or header becomes
// invalid_input, and any other status becomes gateway_unavailable.
const char* error_of_status(int status) {
  switch (status) {
    case 404:
    case 405:
      return "not_found";
    case 413:
      return "input_too_long";
    case 400:
    case 414:
    case 416:
    case 431:
      return "invalid_input";
    default:
      return "gateway_unavailable";
  }
}

const std::vector<std::string>& gateway_error_codes() {
  // The list is built once, on the first call. It holds the map's codes in key order, followed by
  // the engine codes.
  static const std::vector<std::string> codes = [] {
    std::vector<std::string> all;
    for (const auto& [code, status] : status_of_code) all.push_back(code);
    // Job outcomes carry the engine's codes.
    for (const char* code : {"provider_unavailable", "provider_error", "rate_limited", "timeout", "incomplete"}) {
      all.emplace_back(code);
    }
    return all;
  }();
  return codes;
}

}  // namespace quilo::gateway
