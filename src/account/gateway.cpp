// SPDX-License-Identifier: MIT
#include "account/gateway.h"

namespace quilo {

namespace {

// What the gateway's answer means for the caller.
Result<Json> interpret(Result<HttpResponse> response) {
  // Only "timeout" and "cancelled" keep their own codes; every other transport failure becomes
  // "gateway_unavailable".
  if (!response) {
    if (response.error().code == "timeout" || response.error().code == "cancelled") return fail(response.error());
    return fail("gateway_unavailable", response.error().message);
  }
  // Handled before parsing because a 204 answer carries no body to parse.
  if (response->status == 204) return Json();
  auto body = parse_json(response->body);
  if (!body) return fail("gateway_unavailable", "answer is not JSON (status " + std::to_string(response->status) + ")");
  if (response->status >= 200 && response->status <= 299) return *body;
  // A non-2xx JSON error passes the gateway's own code through. For example, a 404 with
  // {"code":"not_found"} fails as "not_found", which token_for_context then turns into
  // "guest_unavailable".
  if (body->is_object() && body->contains("code") && (*body)["code"].is_string()) {
    return fail((*body)["code"].get<std::string>(), "gateway status " + std::to_string(response->status));
  }
  return fail("gateway_unavailable", "gateway status " + std::to_string(response->status));
}

}  // namespace

Result<Json> Gateway::call(const GatewayRequest& request, std::stop_token stop) const {
  return interpret(http_.send(http_request(request), stop));
}

void Gateway::start(const GatewayRequest& request, std::stop_token stop, Completion done) const {
  http_.start(http_request(request), std::move(stop),
              [done = std::move(done)](Result<HttpResponse> response) { done(interpret(std::move(response))); });
}

// The path is appended to base_url_ as given. Content-Type is added only when there is a body, and
// Authorization and Idempotency-Key only when they are set.
HttpRequest Gateway::http_request(const GatewayRequest& request) const {
  HttpRequest http{.method = request.method, .url = base_url_ + request.path, .timeout = timeout_};
  http.headers.push_back({"Accept", "application/json"});
  if (request.token) http.headers.push_back({"Authorization", "Bearer " + *request.token});
  if (request.body) {
    http.headers.push_back({"Content-Type", "application/json"});
    http.body = dump_json(*request.body);
  }
  if (request.idempotency_key) http.headers.push_back({"Idempotency-Key", *request.idempotency_key});

  return http;
}

}  // namespace quilo
