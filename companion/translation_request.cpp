// SPDX-License-Identifier: MIT
#include "translation_request.h"

#include <nlohmann/json.hpp>

namespace quilo::companion {

std::optional<TranslationRequest> decode_request(std::string_view json) {
  // Parsing without exceptions; the parser also refuses strings that are not UTF-8.
  nlohmann::json object = nlohmann::json::parse(json, nullptr, /*allow_exceptions=*/false);
  if (!object.is_object()) return std::nullopt;
  auto text = object.find("text");
  auto source = object.find("source");
  auto target = object.find("target");
  for (auto member : {text, source, target}) {
    if (member == object.end() || !member->is_string()) return std::nullopt;
  }
  return TranslationRequest{
      .text = text->get<std::string>(), .source = source->get<std::string>(), .target = target->get<std::string>()};
}

}  // namespace quilo::companion
