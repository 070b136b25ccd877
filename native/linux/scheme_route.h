// SPDX-License-Identifier: MIT
// What a request on the quilo:// scheme asks for. Pure, so that the rules
// are tested without a display: page files are read with GET under
// quilo://app/, commands are posted to quilo://app/invoke/<command>.
#pragma once

#include <string>
#include <string_view>
#include <variant>

namespace quilo::native {

inline constexpr std::string_view kPageOrigin = "quilo://app/";

// A page file; `path` relative to the page root, query and fragment dropped
// ("" for the root itself).
struct AssetRequest {
  std::string path;
};
// A command whose body and headers travel with the request.
struct CommandInvocation {
  std::string command;
};
// Anything else: answered with `status` (404 unknown address, 405 wrong method).
struct RefusedRequest {
  int status;
};

using SchemeRoute = std::variant<AssetRequest, CommandInvocation, RefusedRequest>;

// Routes `method` (upper case, as WebKit reports it) on `uri`.
SchemeRoute route_scheme_request(std::string_view method, std::string_view uri);

}  // namespace quilo::native
