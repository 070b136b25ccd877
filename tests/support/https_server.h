// SPDX-License-Identifier: MIT
// A real HTTPS server on 127.0.0.1 for tests: a throwaway certificate
// authority made in-process signs a certificate for 127.0.0.1 and localhost,
// and clients trust it through the CA file. The fake gateway and fake model
// providers are built on it.
#pragma once

#include <httplib.h>

#include <atomic>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "core/result.h"

namespace quilo::test {

class HttpsServer {
 public:
  using Handler = std::function<void(const httplib::Request&, httplib::Response&)>;

  HttpsServer() = default;
  // Stops serving and joins every thread. A handler still blocked on
  // something the test controls must be released first.
  ~HttpsServer();
  HttpsServer(const HttpsServer&) = delete;
  HttpsServer& operator=(const HttpsServer&) = delete;

  // Serves `method` requests whose path matches `path_pattern` (a regular
  // expression over the whole path, as cpp-httplib reads it). Before start().
  void route(std::string_view method, std::string path_pattern, Handler handler);

  // Makes the certificates, writes the CA file, binds an ephemeral loopback
  // port and serves on a thread of its own; "test_server_failed" otherwise.
  Result<void> start();

  // Stops serving: the port refuses connections from now on.
  void stop();

  int port() const { return port_; }
  // "https://127.0.0.1:<port>" followed by `path`.
  std::string url(std::string_view path = "") const;
  // PEM file of the authority that signed the server's certificate.
  const std::filesystem::path& ca_file() const { return ca_file_; }

 private:
  struct Route {
    std::string method;
    std::string path_pattern;
    Handler handler;
  };

  std::vector<Route> routes_;
  std::filesystem::path folder_;  // temporary, holds the CA file
  std::filesystem::path ca_file_;
  std::unique_ptr<httplib::SSLServer> server_;
  std::thread serving_;
  std::atomic<bool> serving_finished_ = false;  // set when the accept loop returns
  int port_ = 0;
};

}  // namespace quilo::test
