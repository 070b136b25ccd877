// SPDX-License-Identifier: MIT
#include "core/http_client.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <latch>
#include <thread>

#include "support/https_server.h"

namespace quilo {
namespace {

using namespace std::chrono_literals;

// A local HTTPS server has one route per behaviour under test. The client is built to trust the
// server's own CA file.
class HttpClientTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // /echo answers every method with the method and body. Its status comes from the query and
    // defaults to 200.
    for (std::string_view method : {"GET", "POST", "PUT", "PATCH", "DELETE"}) {
      server_.route(method, "/echo", [](const httplib::Request& req, httplib::Response& res) {
        res.status = req.has_param("status") ? std::stoi(req.get_param_value("status")) : 200;
        res.set_content(req.method + " " + req.body, "application/octet-stream");
      });
    }
    server_.route("GET", "/headers", [](const httplib::Request& req, httplib::Response& res) {
      res.set_header("X-Reply-Header", "Yes");
      res.set_content(req.get_header_value("X-Quilo-Probe") + "," + req.get_header_value("Authorization"),
                      "text/plain");
    });
    // The redirect target counts its hits, so a test can tell whether the client followed the
    // redirect.
    server_.route("GET", "/redirect", [](const httplib::Request&, httplib::Response& res) {
      res.set_redirect("/target", 302);
    });
    server_.route("GET", "/target", [this](const httplib::Request&, httplib::Response& res) {
      ++target_hits_;
      res.set_content("followed", "text/plain");
    });
    // Holds the response back until the test releases it.
    server_.route("GET", "/slow", [this](const httplib::Request&, httplib::Response& res) {
      // Each test that calls /slow must count slow_release_ down, or the server's handler thread
      // stays blocked.
      slow_arrived_.count_down();
      slow_release_.wait();
      res.set_content("late", "text/plain");
    });
    // `n` bytes, or bytes without end for "endless".
    server_.route("GET", "/bytes", [](const httplib::Request& req, httplib::Response& res) {
      if (req.has_param("n")) {
        res.set_content(std::string(std::stoul(req.get_param_value("n")), 'x'), "text/plain");
        return;
      }
      // The provider reports success after every chunk, so the response never ends and only the
      // client's limit stops it.
      res.set_chunked_content_provider("text/plain", [](std::size_t, httplib::DataSink& sink) {
        return sink.write(std::string(16 * 1024, 'x').data(), 16 * 1024);
      });
    });
    // The client's end of the connection, as the server sees it.
    server_.route("GET", "/port", [](const httplib::Request& req, httplib::Response& res) {
      res.set_content(std::to_string(req.remote_port), "text/plain");
    });
    ASSERT_TRUE(server_.start());
    std::filesystem::path ca[] = {server_.ca_file()};
    // value() throws if the CA file cannot be read, which fails SetUp.
    client_ = CurlHttpClient::with_extra_ca(ca).value();
  }

  // Declared before the server so they outlive its handler threads.
  std::latch slow_arrived_{1};
  std::latch slow_release_{1};
  std::atomic<int> target_hits_ = 0;
  test::HttpsServer server_;
  // Declared last, so the client is destroyed before the server it keeps connections to.
  CurlHttpClient client_;
};

// HEAD expects an empty body, since a HEAD reply carries none. The binary body holds a zero byte,
// and the Chinese text checks that UTF-8 bytes pass unchanged.
TEST_F(HttpClientTest, RoundTripsMethodBodyAndStatus) {
  struct Case {
    std::string method, body;
    int status;
    std::string reply;
  };
  const std::string binary("\0\x01\xff{}", 5);
  for (const Case& c : {
           Case{"GET", "", 200, "GET "},
           Case{"POST", R"({"text":"你好"})", 201, R"(POST {"text":"你好"})"},
           Case{"POST", "", 500, "POST "},
           Case{"PUT", binary, 200, "PUT " + binary},
           Case{"PATCH", "x=1", 409, "PATCH x=1"},
           Case{"DELETE", "", 404, "DELETE "},
           Case{"HEAD", "", 200, ""},
       }) {
    auto response = client_.send({.method = c.method,
                                  .url = server_.url("/echo?status=" + std::to_string(c.status)),
                                  .headers = {{"Content-Type", "application/octet-stream"}},
                                  .body = c.body});
    ASSERT_TRUE(response) << c.method << ": " << response.error().message;
    EXPECT_EQ(response->status, c.status) << c.method;
    EXPECT_EQ(response->body, c.reply) << c.method;
  }
}

// Request headers reach the server as given. Reply headers are looked up by lower-case name, and
// an absent one gives nullopt.
TEST_F(HttpClientTest, SendsHeadersAndLowerCasesReplyHeaderNames) {
  auto response = client_.send(
      {.url = server_.url("/headers"), .headers = {{"X-Quilo-Probe", "42"}, {"Authorization", "Bearer token"}}});
  ASSERT_TRUE(response) << response.error().message;
  EXPECT_EQ(response->body, "42,Bearer token");
  EXPECT_EQ(response->header("x-reply-header"), "Yes");
  EXPECT_EQ(response->header("content-type"), "text/plain");
  EXPECT_EQ(response->header("x-absent"), std::nullopt);
}

// The 302 comes back as the response itself, with its location header, and the target's hit count
// stays at zero.
TEST_F(HttpClientTest, ReturnsRedirectsWithoutFollowing) {
  auto response = client_.send({.url = server_.url("/redirect")});
  ASSERT_TRUE(response) << response.error().message;
  EXPECT_EQ(response->status, 302);
  EXPECT_EQ(response->header("location"), "/target");
  EXPECT_EQ(target_hits_, 0);
}

TEST_F(HttpClientTest, IgnoresProxySettingsInTheEnvironment) {
  // Nothing listens on port 1: a client that used the proxy would fail.
  for (const char* name : {"https_proxy", "HTTPS_PROXY", "all_proxy", "ALL_PROXY"}) {
    setenv(name, "http://127.0.0.1:1", 1);
  }
  auto response = client_.send({.url = server_.url("/echo")});
  // The variables are unset before any assertion, because a failed ASSERT returns from the test
  // and would leave them set for later tests.
  for (const char* name : {"https_proxy", "HTTPS_PROXY", "all_proxy", "ALL_PROXY"}) unsetenv(name);
  ASSERT_TRUE(response) << response.error().message;
  EXPECT_EQ(response->status, 200);
}

// The handler holds the reply back, so the 200ms timeout fires. The release afterwards lets the
// server's thread finish.
TEST_F(HttpClientTest, SlowReplyPastTheTimeoutIsATimeout) {
  auto response = client_.send({.url = server_.url("/slow"), .timeout = 200ms});
  slow_release_.count_down();
  ASSERT_FALSE(response);
  EXPECT_EQ(response.error().code, "timeout");
}

// A body exactly at the limit comes back whole. One byte over, a body just past default_max_body,
// and an endless chunked body all fail. The endless case shows the body is cut off while it
// arrives.
TEST_F(HttpClientTest, BodiesBeyondTheLimitAreCutOffAsTheyArrive) {
  struct Case {
    std::string path;
    std::size_t limit;
    std::string outcome;  // "ok" or the error code
  };
  for (const Case& c : {
           Case{"/bytes?n=4096", 4096, "ok"},
           Case{"/bytes?n=4097", 4096, "response_too_large"},
           Case{"/bytes?n=" + std::to_string(default_max_body + 1), default_max_body, "response_too_large"},
           Case{"/bytes", default_max_body, "response_too_large"},  // a server that never stops
       }) {
    auto response = client_.send({.url = server_.url(c.path), .max_body = c.limit});
    EXPECT_EQ(response ? "ok" : response.error().code, c.outcome) << c.path;
    if (response) {
      EXPECT_EQ(response->body.size(), c.limit) << c.path;
    }
  }
}

TEST_F(HttpClientTest, TheNextRequestReusesTheConnectionUnlessTheLastOneFailed) {
  // The server reports the client's source port, so equal replies mean the same connection was
  // reused.
  auto client_port = [&] {
    auto response = client_.send({.url = server_.url("/port")});
    return response ? response->body : "failed: " + response.error().message;
  };
  std::string first = client_port();
  EXPECT_EQ(client_port(), first);
  // A timed-out exchange leaves its connection mid-reply: it is never used again.
  EXPECT_FALSE(client_.send({.url = server_.url("/slow"), .timeout = 200ms}));
  slow_release_.count_down();
  std::string after_failure = client_port();
  EXPECT_EQ(after_failure.find("failed"), std::string::npos) << after_failure;
  // A new source port after the failure shows that a fresh connection was opened.
  EXPECT_NE(after_failure, first);
}

// The canceller waits until the request reaches the handler, so the stop lands during the reply.
// The hour-long timeout rules out a timeout as the cause.
TEST_F(HttpClientTest, StopDuringASlowReplyCancels) {
  std::stop_source stop;
  std::jthread canceller([&] {
    slow_arrived_.wait();
    stop.request_stop();
  });
  auto response = client_.send({.url = server_.url("/slow"), .timeout = 1h}, stop.get_token());
  // Released after send returns, so the handler thread can finish.
  slow_release_.count_down();
  ASSERT_FALSE(response);
  EXPECT_EQ(response.error().code, "cancelled");
}

// A client without the extra CA must reject the test server's certificate as "network_error", with
// a non-empty message.
TEST_F(HttpClientTest, UntrustedCertificateIsRefused) {
  CurlHttpClient system_trust_only;
  auto response = system_trust_only.send({.url = server_.url("/echo")});
  ASSERT_FALSE(response);
  EXPECT_EQ(response.error().code, "network_error");
  EXPECT_NE(response.error().message, "");
}

TEST(HttpClient, ClosedPortIsANetworkError) {
  // A socket bound but not listening keeps the port ours and refuses connections.
  int sock = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{.sin_family = AF_INET, .sin_port = 0, .sin_addr = {htonl(INADDR_LOOPBACK)}, .sin_zero = {}};
  ASSERT_EQ(bind(sock, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  socklen_t length = sizeof address;
  // Binding to port 0 lets the system choose a port, and getsockname reads back which one it
  // chose.
  getsockname(sock, reinterpret_cast<sockaddr*>(&address), &length);
  std::string url = "https://127.0.0.1:" + std::to_string(ntohs(address.sin_port)) + "/";

  auto response = CurlHttpClient().send({.url = url});
  // The socket stays open until after the request, so the port cannot be taken by anything else
  // meanwhile.
  close(sock);
  ASSERT_FALSE(response);
  EXPECT_EQ(response.error().code, "network_error");
}

// Other schemes, and text with no scheme at all, are refused as "invalid_input".
TEST(HttpClient, RefusesUrlsThatAreNotHttp) {
  for (std::string_view url : {"ftp://127.0.0.1/file", "file:///etc/passwd", "127.0.0.1 no scheme"}) {
    auto response = CurlHttpClient().send({.url = std::string(url)});
    ASSERT_FALSE(response) << url;
    EXPECT_EQ(response.error().code, "invalid_input") << url;
  }
}

// A CA file that cannot be read fails the construction as "io_error" instead of yielding a client
// without it.
TEST(HttpClient, UnreadableExtraCaFileIsAnError) {
  std::filesystem::path missing[] = {"/nonexistent/quilo-ca.pem"};
  auto client = CurlHttpClient::with_extra_ca(missing);
  ASSERT_FALSE(client);
  EXPECT_EQ(client.error().code, "io_error");
}

}  // namespace
}  // namespace quilo
