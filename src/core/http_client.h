// SPDX-License-Identifier: MIT
// HTTP(S) requests to the services we talk to. Redirects are never followed
// (a 3xx comes back as the response) and proxies are never used, so a request
// goes exactly where its URL says. Modules take the HttpClient interface;
// CurlHttpClient is the real one.
#pragma once

#include <chrono>
#include <cstddef>
#include <filesystem>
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

class HttpClient {
 public:
  virtual ~HttpClient() = default;
  // Performs one exchange; any status, 3xx and 5xx included, is a response.
  // "cancelled" once `stop` is requested, "timeout" when request.timeout
  // passes, "response_too_large" for a body beyond request.max_body,
  // "network_error" for any other transport failure (the message carries the
  // detail), "invalid_input" for a URL that is not http(s).
  virtual Result<HttpResponse> send(const HttpRequest& request, std::stop_token stop = {}) const = 0;
};

// libcurl with OpenSSL. One client may serve any number of threads at once.
// A finished exchange leaves its connection open for the client's next
// request to the same host, which then skips the TCP and TLS handshakes.
class CurlHttpClient final : public HttpClient {
 public:
  // Trusts the system's certificate authorities.
  CurlHttpClient();
  // Trusts the system's authorities and also those in the given PEM files
  // (local test servers); "io_error" when a file cannot be read.
  static Result<CurlHttpClient> with_extra_ca(std::span<const std::filesystem::path> pem_files);

  Result<HttpResponse> send(const HttpRequest& request, std::stop_token stop = {}) const override;

 private:
  // The trusted authorities, read once and shared by every connection (an
  // OpenSSL X509_STORE); null: curl reads its own default for each one.
  std::shared_ptr<x509_store_st> authorities_;
  struct IdleTransfers;
  std::shared_ptr<IdleTransfers> idle_;
};

}  // namespace quilo
