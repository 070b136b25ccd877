// SPDX-License-Identifier: MIT
#include "translate/request.h"

namespace quilo {

// A missing or unknown kind falls back to the official gateway, and a personal channel without
// "profileId" gets an empty profile id.
Channel Channel::from_json(const Json& channel) {
  std::string kind = channel.value("kind", "");
  if (kind == "apple") return {Kind::apple, ""};
  if (kind == "personal") return {Kind::personal, channel.value("profileId", "")};
  return {Kind::official, ""};
}

}  // namespace quilo
