// SPDX-License-Identifier: MIT
#include "capture/capture_link.h"

#include "core/web_url.h"

namespace quilo {

bool is_openable_capture_link(std::string_view address) {
  // curl forgives "http:///host" as "http://host"; a browser's parser sees
  // no host there, and neither do we.
  auto authority = address.find("://");
  if (authority == std::string_view::npos) return false;
  std::string_view rest = address.substr(authority + 3);
  if (rest.empty() || rest.front() == '/' || rest.front() == '\\') return false;
  return read_web_url(address, WebSchemes::http_or_https).has_value();
}

}  // namespace quilo
