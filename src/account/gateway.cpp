// SPDX-License-Identifier: MIT
#include "account/gateway.h"

namespace quilo {

Result<Json> Gateway::call(const GatewayRequest& request, std::stop_token stop) const {
  HttpRequest http{.method = request.method, .url = base_url_ + request.path, .timeout = timeout_};
  http.headers.push_back({"Accept", "application/json"});
  if (request.token) http.headers.push_back({"Authorization", "Bearer " + *request.token});
  if (request.body) {
    http.headers.push_back({"Content-Type", "application/json"});
    http.body = dump_json(*request.body);
  }
  if (request.idempotency_key) http.headers.push_back({"Idempotency-Key", *request.idempotency_key});

  auto response = http_.send(http, stop);
  if (!response) {
    if (response.error().code == "timeout" || response.error().code == "cancelled") return fail(response.error());
    return fail("gateway_unavailable", response.error().message);
  }
  if (response->status == 204) return Json();
  auto body = parse_json(response->body);
  if (!body) return fail("gateway_unavailable", "answer is not JSON (status " + std::to_string(response->status) + ")");
  if (response->status >= 200 && response->status <= 299) return *body;
  if (body->is_object() && body->contains("code") && (*body)["code"].is_string()) {
    return fail((*body)["code"].get<std::string>(), "gateway status " + std::to_string(response->status));
  }
  return fail("gateway_unavailable", "gateway status " + std::to_string(response->status));
}

}  // namespace quilo
