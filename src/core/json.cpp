// SPDX-License-Identifier: MIT
#include "core/json.h"

namespace quilo {

namespace {
template <class J>
Result<J> parse_as(std::string_view text) {
  J value = J::parse(text, nullptr, /*allow_exceptions=*/false);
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
