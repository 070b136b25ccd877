// SPDX-License-Identifier: MIT
#include "core/json.h"

namespace quilo {

namespace {

template <class J>
Result<J> parse_as(std::string_view text) {
  // The parser itself walks any depth without recursion, but copying,
  // comparing and dumping a value recurse once per level: a few megabytes of
  // "[" from a service would overflow the stack there. Nothing we read comes
  // near this depth.
  bool too_deep = false;
  auto limit_depth = [&too_deep](int depth, typename J::parse_event_t event, J&) {
    using Event = typename J::parse_event_t;
    // The outermost array or object starts at depth 0.
    bool opens = event == Event::array_start || event == Event::object_start;
    if (opens && depth >= max_json_depth) too_deep = true;
    return !too_deep;
  };
  J value = J::parse(text, limit_depth, /*allow_exceptions=*/false);
  if (too_deep) return fail("invalid_json", "nested deeper than " + std::to_string(max_json_depth) + " levels");
  if (value.is_discarded()) return fail("invalid_json");
  return value;
}

}  // namespace

Result<Json> parse_json(std::string_view text) { return parse_as<Json>(text); }
Result<OrderedJson> parse_ordered_json(std::string_view text) { return parse_as<OrderedJson>(text); }

std::string dump_json(const Json& value) {
  return value.dump(-1, ' ', false, Json::error_handler_t::replace);
}
std::string dump_json(const OrderedJson& value) {
  return value.dump(-1, ' ', false, OrderedJson::error_handler_t::replace);
}

}  // namespace quilo
