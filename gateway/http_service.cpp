// SPDX-License-Identifier: MIT
#include "gateway/http_service.h"

#include <chrono>
#include <iostream>
#include <thread>

#include "gateway/error_statuses.h"

namespace quilo::gateway {

namespace {

// Far above a 5,000-character text in JSON, far below what would hurt.
constexpr std::size_t body_limit = 64 * 1024;
// This is the size of the thread pool set below, and so the number of connections answered at the
// same time.
constexpr std::size_t connection_threads = 128;

void log_request(const httplib::Request& request, const std::string& address, int status,
                 std::chrono::steady_clock::duration took) {
  // Job paths hold only the client's job id; nothing secret goes out.
  Json line{{"method", request.method},
            {"path", request.path},
            {"status", status},
            {"ms", std::chrono::duration<double, std::milli>(took).count()},
            {"address", address}};
  // The line is assembled as one string first, so it reaches std::cerr in a single insertion
  // rather than two.
  std::cerr << dump_json(line) + "\n";
}

}  // namespace

Result<std::unique_ptr<HttpService>> HttpService::with_certificates(GatewayApi& api, Metrics& metrics,
                                                                    const ServerCertificates& tls) {
  auto server = std::make_unique<httplib::SSLServer>(tls.server_cert.get(), tls.server_key.get());
  // is_valid is false when the TLS context cannot be set up from the given certificate and key.
  // That failure is returned here instead of a server being built.
  if (!server->is_valid()) return fail("tls_failed", "the TLS context could not be made");
  // The constructor is private, so make_unique cannot reach it, and each factory calls new
  // directly.
  return std::unique_ptr<HttpService>(new HttpService(api, metrics, std::move(server)));
}

Result<std::unique_ptr<HttpService>> HttpService::with_certificate_files(GatewayApi& api, Metrics& metrics,
                                                                         const std::filesystem::path& chain,
                                                                         const std::filesystem::path& key) {
  auto server = std::make_unique<httplib::SSLServer>(chain.c_str(), key.c_str());
  if (!server->is_valid()) return fail("tls_failed", "cannot use " + chain.string() + " with " + key.string());
  return std::unique_ptr<HttpService>(new HttpService(api, metrics, std::move(server)));
}

Result<void> HttpService::check_certificate_files(const std::filesystem::path& chain,
                                                  const std::filesystem::path& key) {
  // A throwaway server is built only to test the pair of files and is destroyed at once. A bad
  // file can thus be reported before anything binds.
  if (!httplib::SSLServer(chain.c_str(), key.c_str()).is_valid()) {
    return fail("tls_failed", "cannot use " + chain.string() + " with " + key.string());
  }
  return {};
}

std::unique_ptr<HttpService> HttpService::plain(GatewayApi& api, Metrics& metrics, bool trust_forwarded_for) {
  std::unique_ptr<HttpService> service(new HttpService(api, metrics, std::make_unique<httplib::Server>()));
  service->trust_forwarded_for_ = trust_forwarded_for;
  return service;
}

HttpService::HttpService(GatewayApi& api, Metrics& metrics, std::unique_ptr<httplib::Server> server)
    : api_(api), metrics_(metrics), server_(std::move(server)) {
  // One handler serves GET, POST and DELETE under "/v1". Other paths or methods get a 404 or 405
  // from cpp-httplib, which the error handler below gives a JSON code.
  auto handler = [this](const httplib::Request& request, httplib::Response& response) { answer(request, response); };
  server_->Get("/v1/.*", handler);
  server_->Post("/v1/.*", handler);
  server_->Delete("/v1/.*", handler);
  server_->Get("/health", [](const httplib::Request&, httplib::Response& response) {
    response.set_content(R"({"status":"ok"})", "application/json");
  });
  // What the counters reveal (traffic, load) is the operator's business only.
  server_->Get("/metrics", [this](const httplib::Request& request, httplib::Response& response) {
    if (request.remote_addr != "127.0.0.1" && request.remote_addr != "::1") {
      // The status is set with no body, so the error handler gives this answer the same not_found
      // body as an unknown route.
      response.status = 404;
      return;
    }
    response.set_content(metrics_.prometheus_text(), "text/plain; version=0.0.4");
  });
  // A larger body is answered with 413 by cpp-httplib itself, and the error handler turns that
  // into input_too_long.
  server_->set_payload_max_length(body_limit);
  // cpp-httplib gives each open connection a thread for as long as it is
  // kept alive, so the pool bounds the clients served at once; idle ones
  // are let go soon so that waiting ones get their turn.
  server_->new_task_queue = [] { return new httplib::ThreadPool(connection_threads); };
  server_->set_keep_alive_timeout(2);
  server_->set_tcp_nodelay(true);
  server_->set_error_handler(httplib::Server::HandlerWithResponse(
      [](const httplib::Request&, httplib::Response& response) {
    // The API's own error answers already carry their JSON body. Only answers the server made
    // itself, which arrive with an empty body, are filled in here.
    if (!response.body.empty()) return httplib::Server::HandlerResponse::Unhandled;
    response.set_content(dump_json(Json{{"code", error_of_status(response.status)}}), "application/json");
    return httplib::Server::HandlerResponse::Handled;
  }));
}

void HttpService::answer(const httplib::Request& request, httplib::Response& response) {
  auto began = std::chrono::steady_clock::now();
  std::string address = request.remote_addr;
  // The header is read only for a service built by plain() with trust_forwarded_for; otherwise the
  // TCP peer is used. With "a, b, c" the text after the last comma is taken, and removing spaces
  // leaves "c". A single entry is taken whole, and an empty header gives an empty address.
  if (trust_forwarded_for_ && request.has_header("X-Forwarded-For")) {
    std::string forwarded = request.get_header_value("X-Forwarded-For");
    std::size_t comma = forwarded.rfind(',');
    address = forwarded.substr(comma == std::string::npos ? 0 : comma + 1);
    std::erase(address, ' ');
  }
  // The route guarantees a "/v1/" prefix, and substr(3) leaves the rest, such as "/jobs/…". A
  // missing header reaches the API as an empty string.
  ApiAnswer answer = api_.handle({.method = request.method,
                                  .path = request.path.substr(3),
                                  .authorization = request.get_header_value("Authorization"),
                                  .idempotency_key = request.get_header_value("Idempotency-Key"),
                                  .body = request.body,
                                  .address = address});
  response.status = answer.status;
  // Only API answers are counted here; health, metrics and server-made errors are not.
  metrics_.count_request(answer.status);
  if (answer.body) response.set_content(dump_json(*answer.body), "application/json");
  // The time measured covers only the API's handling, not reading the request or sending the
  // answer.
  if (log_requests_) log_request(request, address, answer.status, std::chrono::steady_clock::now() - began);
}

Result<int> HttpService::bind(const std::string& host, int port) {
  // bind_to_any_port returns the chosen port or -1, and a failed bind_to_port is also mapped to
  // -1, so a single check covers both.
  int bound = port == 0 ? server_->bind_to_any_port(host) : (server_->bind_to_port(host, port) ? port : -1);
  if (bound <= 0) return fail("bind_failed", "cannot listen on " + host + ":" + std::to_string(port));
  return bound;
}

void HttpService::serve() {
  server_->listen_after_bind();
  // This flag lets stop() end its wait when the accept loop has already returned and is_running
  // stays false.
  serving_finished_ = true;
}

void HttpService::stop() {
  // cpp-httplib ignores a stop that comes before its accept loop runs.
  while (!server_->is_running() && !serving_finished_) std::this_thread::yield();
  // Once the loop runs, this makes listen_after_bind return in serve().
  server_->stop();
}

}  // namespace quilo::gateway
