// SPDX-License-Identifier: MIT
// A dispatcher answer in HTTP terms, for transports that speak HTTP: the
// development host and the application's raw-bytes scheme.
#pragma once

#include <string>

#include "dispatch/dispatcher.h"

namespace quilo {

struct HttpAnswer {
  int status;  // 200 ok, 400 failure or bad arguments, 404 unknown command
  std::string content_type;
  std::string body;  // JSON text, raw bytes, or {"error": "..."}
};

HttpAnswer to_http_answer(const Answer& answer);

}  // namespace quilo
