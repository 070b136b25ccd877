// SPDX-License-Identifier: MIT
// A JSON object grown to an exact length by a padding member, so a test can
// send an answer that is right in every way but its size.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace quilo::test {

// `object` (a JSON object text with at least one member) with a member
// "pad" added first, making the whole text exactly `size` bytes long.
inline std::string padded_json(std::string_view object, std::size_t size) {
  constexpr std::size_t framing = std::string_view(R"("pad":"",)").size();
  std::string text = "{\"pad\":\"" + std::string(size - object.size() - framing, 'x') + "\",";
  text.append(object.substr(1));
  return text;
}

}  // namespace quilo::test
