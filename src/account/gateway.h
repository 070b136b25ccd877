// SPDX-License-Identifier: MIT
// Requests to the official gateway: JSON in, JSON out, the gateway's own
// error codes passed through.
#pragma once

#include <functional>
#include <optional>
#include <stop_token>
#include <string>
#include <string_view>

#include "core/http_client.h"
#include "core/json.h"
#include "core/result.h"

namespace quilo {

struct GatewayRequest {
  std::string method;                          // "GET", "POST", "DELETE"
  std::string path;                            // begins with "/"
  std::optional<std::string> token;            // bearer token
  std::optional<Json> body;                    // sent as JSON
  std::optional<std::string> idempotency_key;  // "Idempotency-Key" header
};

class Gateway {
 public:
  // `http` must outlive the gateway. `base_url` ends in "/v1". Tests shorten
  // `timeout` to see time-outs quickly.
  Gateway(const HttpClient& http, std::string base_url, std::chrono::milliseconds timeout = std::chrono::seconds(16))
      : http_(http), base_url_(std::move(base_url)), timeout_(timeout) {}

  // One request with the time-out (16 seconds). 204 → null; 2xx → the JSON body;
  // another status → the body's "code" when it is a string. "timeout" for a
  // time-out, "gateway_unavailable" for any other transport failure, a body
  // that is not JSON, or an error without a code.
  Result<Json> call(const GatewayRequest& request, std::stop_token stop = {}) const;

  // call() without waiting: `done` runs once with its answer, on the HTTP
  // client's thread, so it must be short.
  using Completion = std::function<void(Result<Json>)>;
  void start(const GatewayRequest& request, std::stop_token stop, Completion done) const;

  const std::string& base_url() const { return base_url_; }

 private:
  HttpRequest http_request(const GatewayRequest& request) const;

  const HttpClient& http_;
  std::string base_url_;
  std::chrono::milliseconds timeout_;
};

}  // namespace quilo
