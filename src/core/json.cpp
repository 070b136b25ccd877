// SPDX-License-Identifier: MIT
#include "core/json.h"

namespace quilo {

namespace {

// nlohmann's own DOM builder, told to stop at the first array or object
// that opens one level too deep. The parser itself walks any depth without
// recursion, but copying, comparing and dumping a value recurse once per
// level: a few megabytes of "[" from a service would overflow the stack
// there. Nothing we read comes near this depth. Stopping there, rather than
// discarding each deeper level and reading on, keeps such a text as cheap
// to reject as its first few hundred bytes.
template <class J>
class DepthLimitedBuilder : public nlohmann::detail::json_sax_dom_parser<J> {
  using Builder = nlohmann::detail::json_sax_dom_parser<J>;

 public:
  explicit DepthLimitedBuilder(J& root) : Builder(root, /*allow_exceptions=*/false) {}

  bool start_object(std::size_t size) { return opens() && Builder::start_object(size); }
  bool start_array(std::size_t size) { return opens() && Builder::start_array(size); }
  bool end_object() { --depth_; return Builder::end_object(); }
  bool end_array() { --depth_; return Builder::end_array(); }

  bool too_deep() const { return too_deep_; }

 private:
  bool opens() {
    too_deep_ = ++depth_ > max_json_depth;
    return !too_deep_;
  }

  int depth_ = 0;
  bool too_deep_ = false;
};

template <class J>
Result<J> parse_as(std::string_view text) {
  J value;
  DepthLimitedBuilder<J> builder(value);
  bool parsed = J::sax_parse(text, &builder);
  if (builder.too_deep()) return fail("invalid_json", "nested deeper than " + std::to_string(max_json_depth) + " levels");
  if (!parsed || builder.is_errored()) return fail("invalid_json");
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
