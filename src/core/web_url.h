// SPDX-License-Identifier: MIT
// Web addresses as curl's URL API reads them, the parser our own requests
// go through: one check behind every address the program accepts from
// outside or opens.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace quilo {

enum class WebSchemes {
  https,          // only encrypted addresses
  http_or_https,  // any address a browser opens
};

// What a caller may check beyond the address itself.
struct WebUrl {
  std::string path;       // as curl normalises it: "/" at least
  bool query = false;     // a "?" part, even an empty one
  bool fragment = false;  // a non-empty "#" part
};

// The parts of `address` when it is an absolute URL (no scheme guessed) of
// one of `schemes`, in any case, with a non-empty host and neither a user
// name nor a password; nullopt for anything else, text with a NUL included.
std::optional<WebUrl> read_web_url(std::string_view address, WebSchemes schemes);

}  // namespace quilo
