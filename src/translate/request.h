// SPDX-License-Identifier: MIT
// One translation request as the page sends it, and the services that can
// carry it out besides the official gateway.
#pragma once

#include <functional>
#include <optional>
#include <stop_token>
#include <string>

#include "core/json.h"
#include "core/result.h"

namespace quilo {

// Which service translates: the official gateway, the device's system
// translation, or a personal provider profile.
struct Channel {
  enum class Kind { official, apple, personal };
  Kind kind = Kind::official;
  std::string profile_id;  // for personal

  // From the JSON the dispatcher has already checked.
  static Channel from_json(const Json& channel);
};

struct TranslationRequest {
  std::string id;
  std::string text;
  std::string source;
  std::string target;
  Channel channel;
};

// Runs once with a service's translation or error code.
using ServiceDone = std::function<void(Result<std::string>)>;

// The services raced against cancellation. Each starts its work and returns
// without waiting for it; `done` runs once, promptly with "cancelled" (or
// anything) once `stop` is requested, on any thread, and must be short.
struct OtherServices {
  std::function<void(const std::string& profile_id, const TranslationRequest&, std::stop_token, ServiceDone)>
      personal;
  std::function<void(const TranslationRequest&, std::stop_token, ServiceDone)> apple;
};

}  // namespace quilo
