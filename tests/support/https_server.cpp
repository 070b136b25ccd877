// SPDX-License-Identifier: MIT
#include "support/https_server.h"

#include <stdlib.h>

#include <fstream>

#include "gateway/loopback_certificates.h"

namespace quilo::test {

HttpsServer::~HttpsServer() {
  stop();
  std::error_code ignored;  // a leftover temporary folder is harmless
  if (!folder_.empty()) std::filesystem::remove_all(folder_, ignored);
}

void HttpsServer::stop() {
  if (serving_.joinable()) {
    server_->stop();
    serving_.join();
  }
}

void HttpsServer::route(std::string_view method, std::string path_pattern, Handler handler) {
  routes_.push_back({std::string(method), std::move(path_pattern), std::move(handler)});
}

std::string HttpsServer::url(std::string_view path) const {
  return "https://127.0.0.1:" + std::to_string(port_) + std::string(path);
}

Result<void> HttpsServer::start() {
  auto made = gateway::make_server_certificates();
  if (!made) return fail("test_server_failed", made.error().message);
  gateway::ServerCertificates certificates = std::move(*made);

  std::string folder_template = (std::filesystem::temp_directory_path() / "quilo-https-XXXXXX").string();
  if (!mkdtemp(folder_template.data())) return fail("test_server_failed", "mkdtemp");
  folder_ = folder_template;
  ca_file_ = folder_ / "ca.pem";
  std::ofstream ca(ca_file_);
  if (!(ca << certificates.ca_pem).flush()) return fail("test_server_failed", "writing " + ca_file_.string());

  server_ = std::make_unique<httplib::SSLServer>(certificates.server_cert.get(), certificates.server_key.get());
  if (!server_->is_valid()) return fail("test_server_failed", "SSL server set-up");
  // Bounds how long the destructor waits on a client's idle connection.
  server_->set_keep_alive_timeout(1);
  // Answers go out at once: headers and body are written separately, and
  // Nagle's algorithm would hold the body for the client's delayed ACK.
  server_->set_tcp_nodelay(true);
  for (Route& r : routes_) {
    if (r.method == "GET") server_->Get(r.path_pattern, r.handler);
    else if (r.method == "POST") server_->Post(r.path_pattern, r.handler);
    else if (r.method == "PUT") server_->Put(r.path_pattern, r.handler);
    else if (r.method == "PATCH") server_->Patch(r.path_pattern, r.handler);
    else if (r.method == "DELETE") server_->Delete(r.path_pattern, r.handler);
    else if (r.method == "OPTIONS") server_->Options(r.path_pattern, r.handler);
    else return fail("test_server_failed", "no such method: " + r.method);
  }

  port_ = server_->bind_to_any_port("127.0.0.1");
  if (port_ <= 0) return fail("test_server_failed", "bind to loopback");
  serving_ = std::thread([this] {
    server_->listen_after_bind();
    serving_finished_ = true;
  });
  // stop() is ignored until the accept loop runs, so a server stopped
  // too early would never end; wait for the loop (it starts at once).
  while (!server_->is_running() && !serving_finished_) std::this_thread::yield();
  if (serving_finished_) {
    serving_.join();
    return fail("test_server_failed", "accept loop ended at once");
  }
  return {};
}

}  // namespace quilo::test
