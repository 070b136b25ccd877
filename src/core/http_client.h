// SPDX-License-Identifier: MIT
// HTTP(S) requests to the services we talk to. Redirects are never followed
// (a 3xx comes back as the response) and proxies are never used, so a request
// goes exactly where its URL says. Modules take the HttpClient interface;
// CurlHttpClient is the real one.
#pragma once

#include <chrono>
#include <cstddef>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <stop_token>
#include <string>
#include <string_view>
#include <vector>

#include "core/result.h"

struct x509_store_st;  // OpenSSL's X509_STORE

namespace quilo {

struct HttpHeader {
  std::string name;
  std::string value;
};

// More than any translation or gateway answer needs.
inline constexpr std::size_t default_max_body = 4 << 20;

struct HttpRequest {
  std::string method = "GET";
  std::string url;                  // http:// or https:// only
  std::vector<HttpHeader> headers;  // sent as given, after curl's own
  std::string body;                 // sent when not empty; set Content-Type in headers
  std::chrono::milliseconds timeout{30'000};  // for the whole exchange; zero means none
  // The most body bytes accepted; a longer answer is cut off as it arrives,
  // so a service that streams without end cannot exhaust memory.
  std::size_t max_body = default_max_body;
};

struct HttpResponse {
  int status = 0;
  std::vector<HttpHeader> headers;  // names lower-cased, in arrival order
  std::string body;

  // The value of the first header called `name` (lower case); nullopt if none.
  std::optional<std::string_view> header(std::string_view name) const;
};

// Runs once with the outcome of one exchange.
using HttpCompletion = std::function<void(Result<HttpResponse>)>;

class HttpClient {
 public:
  virtual ~HttpClient() = default;
  // Starts one exchange and returns at once; `done` runs exactly once, with
  // what send() would answer, on the client's own thread (or in place when
  // the exchange cannot start). Keep `done` short: longer work goes to a pool.
  virtual void start(HttpRequest request, std::stop_token stop, HttpCompletion done) const = 0;

  // start() and wait for it. Blocks; never call it from a completion.
  // Performs one exchange; any status, 3xx and 5xx included, is a response.
  // "cancelled" once `stop` is requested, "timeout" when request.timeout
  // passes, "response_too_large" for a body beyond request.max_body,
  // "network_error" for any other transport failure (the message carries the
  // detail), "invalid_input" for a URL that is not http(s).
  Result<HttpResponse> send(const HttpRequest& request, std::stop_token stop = {}) const;
};

// libcurl with OpenSSL. One client may serve any number of threads at once;
// all its exchanges run on one thread of its own. A finished exchange leaves
// its connection open for the client's next request to the same host, which
// then skips the TCP and TLS handshakes. Exchanges still running when the
// client goes are abandoned: their completions never run.
class CurlHttpClient final : public HttpClient {
 public:
  // Trusts the system's certificate authorities.
  CurlHttpClient();
  // Trusts the system's authorities and also those in the given PEM files
  // (local test servers); "io_error" when a file cannot be read.
  static Result<CurlHttpClient> with_extra_ca(std::span<const std::filesystem::path> pem_files);

  void start(HttpRequest request, std::stop_token stop, HttpCompletion done) const override;

 private:
  // The trusted authorities, read once and shared by every connection (an
  // OpenSSL X509_STORE); null: curl reads its own default for each one.
  std::shared_ptr<x509_store_st> authorities_;
  class Reactor;
  std::shared_ptr<Reactor> reactor_;
};

}  // namespace quilo
