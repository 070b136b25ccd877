// SPDX-License-Identifier: MIT
// The gateway's HTTP API below "/v1", apart from any transport: one request
// in, one answer out. Every failure answers a status and {"code": …} with a
// code the client knows; 204 answers carry no body.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "core/json.h"
#include "gateway/code_mailer.h"
#include "gateway/error_statuses.h"
#include "gateway/job_runner.h"
#include "gateway/rate_limiter.h"
#include "gateway/store.h"

namespace quilo::gateway {

struct ApiRequest {
  std::string method;           // "GET", "POST", "DELETE"
  std::string path;             // below "/v1", e.g. "/auth/guests"
  std::string authorization;    // the Authorization header, as sent
  std::string idempotency_key;  // the Idempotency-Key header, as sent
  std::string body;             // the raw body
  std::string address;          // the client's network address
};

struct ApiAnswer {
  int status = 200;
  std::optional<Json> body;  // nullopt with 204
};

struct ApiLimits {
  int guest_daily = 20;    // translations per Beijing day
  int account_daily = 200;
  int longest_text = 5'000;     // characters of one translation
  int longest_feedback = 2'000;  // characters of one message
  std::int64_t guest_session_seconds = 3'600;
  std::int64_t account_session_seconds = 30 * 86'400;
  std::int64_t code_seconds = 600;        // how long an e-mail code holds
  std::int64_t resend_seconds = 60;       // before another code may go to an address
  int code_attempts = 5;                  // wrong codes before a challenge is spent
  int challenges_per_email_hour = 5;
  int challenges_per_address_hour = 20;
  // Requests per network address and per session token: a burst, then a
  // steady rate. A panel polls a job at most twice a second.
  double address_burst = 120, address_per_second = 30;
  double token_burst = 40, token_per_second = 8;
};

class GatewayApi {
 public:
  using UnixClock = std::function<std::int64_t()>;  // seconds since 1970, UTC

  // Every reference must outlive the API.
  GatewayApi(GatewayStore& store, JobRunner& jobs, CodeMailer& mailer, ApiLimits limits, UnixClock now)
      : store_(store),
        jobs_(jobs),
        mailer_(mailer),
        limits_(limits),
        now_(std::move(now)),
        per_address_(limits.address_burst, limits.address_per_second),
        per_token_(limits.token_burst, limits.token_per_second) {}

  // Answers one request; safe from any number of threads at once.
  ApiAnswer handle(const ApiRequest& request);

 private:
  struct Call;
  struct Route;
  // The route for `method` on `path`; null when there is none.
  static const Route* route_for(std::string_view method, std::string_view path);
  // Limits, decodes and authenticates the request as its route asks, then
  // hands it to the route's handler.
  Result<ApiAnswer> dispatch(const ApiRequest& request);
  Result<SessionRecord> authenticate(const ApiRequest& request);
  // The handlers, one per route.
  Result<ApiAnswer> open_guest_session(const Call& call);
  Result<ApiAnswer> send_challenge(const Call& call);
  Result<ApiAnswer> open_account_session(const Call& call);
  Result<ApiAnswer> end_session(const Call& call);
  Result<ApiAnswer> account(const Call& call);
  Result<ApiAnswer> quota(const Call& call);
  Result<ApiAnswer> feedback(const Call& call);
  Result<ApiAnswer> submit(const Call& call);
  Result<ApiAnswer> look(const Call& call);
  Result<ApiAnswer> cancel(const Call& call);

  GatewayStore& store_;
  JobRunner& jobs_;
  CodeMailer& mailer_;
  ApiLimits limits_;
  UnixClock now_;
  RateLimiter per_address_;
  RateLimiter per_token_;
};

}  // namespace quilo::gateway
