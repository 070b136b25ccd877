// SPDX-License-Identifier: MIT
// The gateway on the network: plain HTTP on loopback (as behind a reverse
// proxy), reached with the program's own HTTP client.
#include <gtest/gtest.h>

#include <thread>

#include "gateway/http_service.h"
#include "gateway_fixture.h"

namespace quilo::test {
namespace {

// Serves the fixture's API over plain HTTP on a thread for as long as the object lives. It binds
// to port 0 on loopback so the system picks a free port, and the destructor stops serving before
// it joins the thread.
class Served {
 public:
  // Members are built in declaration order: service_ first, then port_ (bind needs the service),
  // and serving_ last, so the thread starts only after the port is bound.
  Served(GatewayFixture& gateway, bool behind_proxy)
      : service_(gateway::HttpService::plain(gateway.api(), gateway.metrics(), behind_proxy)),
        port_(service_->bind("127.0.0.1", 0).value()),
        serving_([this] { service_->serve(); }) {}
  ~Served() {
    service_->stop();
    serving_.join();
  }
  HttpResponse send(const std::string& method, const std::string& path, std::string body = "",
                    std::vector<HttpHeader> headers = {}) {
    HttpRequest request{.method = method,
                        .url = "http://127.0.0.1:" + std::to_string(port_) + path,
                        .headers = std::move(headers),
                        .body = std::move(body),
                        .timeout = std::chrono::seconds(10)};
    // value() throws when the request fails in transport, which ends the test.
    return http_.send(request).value();
  }

 private:
  CurlHttpClient http_;
  std::unique_ptr<gateway::HttpService> service_;
  int port_;
  std::thread serving_;
};

// Health, routing, session and size answers each come back as exact JSON text, so the status and
// the whole body are compared.
TEST(GatewayHttp, EveryAnswerIsJsonWithACodeWhereverItIsMade) {
  GatewayFixture gateway;
  Served served(gateway, false);
  struct Case {
    const char* method;
    const char* path;
    std::string body;
    int status;
    const char* answer;
  };
  // The body of 70 KiB is sent to be refused as too long, with 413.
  const Case cases[] = {
      {"GET", "/health", "", 200, R"({"status":"ok"})"},
      {"GET", "/v1/quota", "", 401, R"({"code":"session_expired"})"},
      {"GET", "/elsewhere", "", 404, R"({"code":"not_found"})"},
      {"PUT", "/v1/quota", "", 404, R"({"code":"not_found"})"},
      {"POST", "/v1/feedback", std::string(70 * 1024, 'x'), 413, R"({"code":"input_too_long"})"},
  };
  for (const Case& c : cases) {
    HttpResponse response = served.send(c.method, c.path, c.body, {{"Content-Type", "application/json"}});
    EXPECT_EQ(response.status, c.status) << c.method << " " << c.path;
    EXPECT_EQ(response.body, c.answer) << c.method << " " << c.path;
  }
  HttpResponse metrics = served.send("GET", "/metrics");
  EXPECT_EQ(metrics.status, 200);
  // Of the requests above, only the one for /v1/quota was answered 401, so that status's counter
  // reads exactly 1.
  EXPECT_NE(metrics.body.find("quilo_gateway_requests_total{status=\"401\"} 1\n"), std::string::npos) << metrics.body;
}

// Each address gets one request, refilled at 0.001 a second, so no second request passes during
// the test.
TEST(GatewayHttp, BehindAProxyEachForwardedAddressHasItsOwnLimit) {
  gateway::ApiLimits limits;
  limits.address_burst = 1;
  limits.address_per_second = 0.001;
  GatewayFixture gateway(limits);
  Served served(gateway, true);
  auto quota_from = [&](const char* forwarded) {
    return served.send("GET", "/v1/quota", "", {{"X-Forwarded-For", forwarded}}).body;
  };
  EXPECT_EQ(quota_from("203.0.113.7"), R"({"code":"session_expired"})");
  EXPECT_EQ(quota_from("198.51.100.1, 203.0.113.8"), R"({"code":"session_expired"})") << "the entry the proxy appended is the last";
  EXPECT_EQ(quota_from("203.0.113.7"), R"({"code":"rate_limited"})");
}

}  // namespace
}  // namespace quilo::test
