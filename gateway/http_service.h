// SPDX-License-Identifier: MIT
// The gateway on the network: cpp-httplib serving the API below "/v1", a
// health check at "/health" and, to loopback clients only, Prometheus
// metrics at "/metrics", over TLS or, behind a reverse proxy that ends
// TLS, plain HTTP. Bodies above the limit are refused before they are read
// whole. One JSON line per request goes to standard error; it never holds a
// header or a body, so no token or code reaches the log.
#pragma once

#include <httplib.h>

#include <atomic>
#include <filesystem>
#include <memory>
#include <string>

#include "core/result.h"
#include "gateway/api.h"
#include "gateway/loopback_certificates.h"
#include "gateway/metrics.h"

namespace quilo::gateway {

class HttpService {
 public:
  // TLS with certificates made for this run (development). `api` and
  // `metrics` must outlive the service, here and below.
  static Result<std::unique_ptr<HttpService>> with_certificates(GatewayApi& api, Metrics& metrics,
                                                                const ServerCertificates& tls);
  // TLS with a certificate chain and key from PEM files.
  static Result<std::unique_ptr<HttpService>> with_certificate_files(GatewayApi& api, Metrics& metrics,
                                                                     const std::filesystem::path& chain,
                                                                     const std::filesystem::path& key);
  // Whether with_certificate_files would accept the two files; "tls_failed" if not.
  static Result<void> check_certificate_files(const std::filesystem::path& chain, const std::filesystem::path& key);
  // Plain HTTP, for a gateway behind a reverse proxy on the same machine.
  // With `trust_forwarded_for`, the client's address is the last one in
  // X-Forwarded-For, which that proxy appends.
  static std::unique_ptr<HttpService> plain(GatewayApi& api, Metrics& metrics, bool trust_forwarded_for);

  // Whether each answered request leaves a line on standard error (on
  // unless turned off).
  void log_requests(bool on) { log_requests_ = on; }

  // Binds `host`:`port` (0: any free port); the port bound, or "bind_failed".
  Result<int> bind(const std::string& host, int port);
  // Serves until stop(); blocks the calling thread.
  void serve();
  // Ends serve(): no new connections; requests being answered finish first.
  void stop();

 private:
  HttpService(GatewayApi& api, Metrics& metrics, std::unique_ptr<httplib::Server> server);
  void answer(const httplib::Request& request, httplib::Response& response);

  GatewayApi& api_;
  Metrics& metrics_;
  bool trust_forwarded_for_ = false;
  bool log_requests_ = true;
  std::unique_ptr<httplib::Server> server_;
  std::atomic<bool> serving_finished_ = false;  // set when serve() returns
};

}  // namespace quilo::gateway
