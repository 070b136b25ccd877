// SPDX-License-Identifier: MIT
// A translation engine behind the gateway. Its failures: "network_error"
// (the upstream could not be reached), "provider_unavailable" (misconfigured,
// or the pair is not served), "rate_limited", "timeout", "incomplete",
// "provider_error", and "cancelled" once `stop` is requested. The job runner
// tries the passing ones again and reports "network_error" to the client as
// "provider_unavailable".
#pragma once

#include <stop_token>
#include <string>
#include <string_view>

#include "core/result.h"

namespace quilo::gateway {

class Engine {
 public:
  virtual ~Engine() = default;
  // The translation of `text` from `source` to `target` (the page's language
  // codes). Blocking; runs on a job worker.
  virtual Result<std::string> translate(std::string_view text, std::string_view source, std::string_view target,
                                        std::stop_token stop) const = 0;
};

}  // namespace quilo::gateway
