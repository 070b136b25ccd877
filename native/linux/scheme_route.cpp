// SPDX-License-Identifier: MIT
#include "scheme_route.h"

namespace quilo::native {

SchemeRoute route_scheme_request(std::string_view method, std::string_view uri) {
  if (!uri.starts_with(kPageOrigin)) return RefusedRequest{404};
  std::string_view path = uri.substr(kPageOrigin.size());
  path = path.substr(0, path.find_first_of("?#"));

  static constexpr std::string_view invoke = "invoke/";
  if (path.starts_with(invoke)) {
    std::string_view command = path.substr(invoke.size());
    // Only a single segment names a command, so a bare invoke/ and invoke/a/b both get 404,
    // checked before the method.
    if (command.empty() || command.contains('/')) return RefusedRequest{404};
    if (method != "POST") return RefusedRequest{405};
    return CommandInvocation{std::string(command)};
  }
  if (method != "GET") return RefusedRequest{405};
  return AssetRequest{std::string(path)};
}

}  // namespace quilo::native
