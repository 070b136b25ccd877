// SPDX-License-Identifier: MIT
// Any request must get an answer from the gateway's API, never a crash: the
// input is split at newlines into method, path, Authorization header,
// Idempotency-Key header and body, and answered by a gateway on an in-memory
// database whose engine serves no pair (so jobs end at once). The token
// "fuzz-token" opens a guest session, so the paths behind sign-in are reached.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "gateway/api.h"
#include "gateway/code_mailer.h"
#include "gateway/job_runner.h"
#include "gateway/metrics.h"
#include "gateway/routed_engine.h"
#include "gateway/secrets.h"
#include "gateway/store.h"

namespace {

using namespace quilo::gateway;

std::unique_ptr<GatewayStore> store_with_a_guest() {
  auto store = GatewayStore::open_file(":memory:").value();
  if (!store->add_session({.token_digest = digest("fuzz-token"),
                           .guest = true,
                           .principal = "guest:fuzz",
                           .device_id = "fuzz",
                           .expires_at = INT64_MAX})) {
    __builtin_trap();
  }
  return store;
}

struct Gateway {
  std::unique_ptr<GatewayStore> store = store_with_a_guest();
  RoutedEngine engine{{}};
  Metrics metrics;
  quilo::SystemClock clock;
  JobRunner jobs{*store, engine, metrics, clock, 1};
  NoMailer mailer;
  // No rate limit: every input should reach the decoding it is meant for.
  ApiLimits limits{.address_burst = 1e18, .address_per_second = 0, .token_burst = 1e18, .token_per_second = 0};
  GatewayApi api{*store, jobs, mailer, limits, [] { return std::int64_t{1'773'108'000}; }};
};

std::string_view next_line(std::string_view& rest) {
  std::size_t end = rest.find('\n');
  std::string_view line = rest.substr(0, end);
  rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
  return line;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static Gateway gateway;
  std::string_view rest(reinterpret_cast<const char*>(data), size);
  ApiRequest request{.method = std::string(next_line(rest)),
                     .path = std::string(next_line(rest)),
                     .authorization = std::string(next_line(rest)),
                     .idempotency_key = std::string(next_line(rest)),
                     .address = "127.0.0.1"};
  request.body = std::string(rest);
  ApiAnswer answer = gateway.api.handle(request);
  // Every answer is a status the client reads, with a body unless it is 204.
  if (answer.status < 200 || answer.status > 599 || answer.body.has_value() == (answer.status == 204)) __builtin_trap();
  return 0;
}
