// SPDX-License-Identifier: MIT
// JSON through nlohmann: `Json` keeps members sorted (bodies that must have
// sorted keys), `OrderedJson` keeps insertion order (records with a fixed order).
// Parsing and dumping never throw.
#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "core/result.h"

namespace quilo {

using Json = nlohmann::json;
using OrderedJson = nlohmann::ordered_json;

// How deeply arrays and objects may nest in a text we parse.
inline constexpr int max_json_depth = 256;

// Parses one JSON text; "invalid_json" when it is not one or nests deeper
// than max_json_depth.
Result<Json> parse_json(std::string_view text);
Result<OrderedJson> parse_ordered_json(std::string_view text);

// Compact text; invalid UTF-8 in strings is replaced rather than thrown on.
std::string dump_json(const Json& value);
std::string dump_json(const OrderedJson& value);

}  // namespace quilo
