// SPDX-License-Identifier: MIT
#include "devserver/dev_host.h"

#include <httplib.h>
#include <openssl/crypto.h>

#include <future>

#include "capture/held_capture.h"
#include "dispatch/http_answer.h"
#include "page_assets.h"

namespace quilo {

namespace {

// Only this server's own files, inline styles and data: images may load, and the page may connect
// only back to its own origin.
constexpr const char* content_security_policy =
    "default-src 'self'; style-src 'self' 'unsafe-inline'; img-src 'self' data:; connect-src 'self'";

// Lengths are compared first; CRYPTO_memcmp then takes the same time wherever the bytes differ, so
// timing does not show how much of the token matched.
bool same_secret(std::string_view given, std::string_view token) {
  return given.size() == token.size() && CRYPTO_memcmp(given.data(), token.data(), token.size()) == 0;
}

void answer_error(httplib::Response& response, int status, std::string_view error) {
  response.status = status;
  response.set_content(dump_json(Json{{"error", error}}), "application/json");
}

// Names are lowered so the dispatcher need not care how a client spelt them; when two names lower
// alike, std::map::emplace keeps the first one met.
std::map<std::string, std::string> lower_case_headers(const httplib::Headers& headers) {
  std::map<std::string, std::string> lowered;
  for (const auto& [name, value] : headers) {
    std::string key = name;
    std::ranges::transform(key, key.begin(), [](unsigned char c) { return std::tolower(c); });
    lowered.emplace(std::move(key), value);
  }
  return lowered;
}

}  // namespace

// Shared by every handler thread: the references and token are fixed at construction, port is set
// by bind() and capture_intake by accept_captures().
struct DevHost::Server {
  Dispatcher& dispatcher;
  MainQueue& main_queue;
  EventStreams& events;
  std::string token;
  httplib::Server http;
  int port = 0;
  CaptureIntake capture_intake;

  bool authorised(const httplib::Request& request) const {
    std::string authorization = request.get_header_value("Authorization");
    // A missing header reads as empty and fails; after the seven characters of "Bearer " the rest
    // must equal the token exactly.
    return authorization.starts_with("Bearer ") && same_secret(authorization.substr(7), token);
  }

  bool addressed_to_us(const httplib::Request& request) const {
    std::string host = request.get_header_value("Host");
    std::string self = ":" + std::to_string(port);
    if (host != "127.0.0.1" + self && host != "localhost" + self) return false;
    if (!request.has_header("Origin")) return true;
    std::string origin = request.get_header_value("Origin");
    return origin == "http://127.0.0.1" + self || origin == "http://localhost" + self;
  }

  void invoke(const httplib::Request& request, httplib::Response& response) {
    if (!authorised(request)) return answer_error(response, 401, "unauthorized");
    std::string window = request.has_header("X-Quilo-Window") ? request.get_header_value("X-Quilo-Window") : "main";
    if (window != "main" && window != "preferences") return answer_error(response, 400, "unknown window");

    // The HTTP thread blocks on this promise until the dispatcher answers, which may come after
    // later main-queue tasks; the by-reference captures rely on that wait.
    std::promise<Answer> answered;
    main_queue.post([&] {
      dispatcher.invoke(request.matches[1].str(),
                        CommandRequest{.window = window, .body = request.body,
                                       .headers = lower_case_headers(request.headers)},
                        [&](Answer answer) { answered.set_value(std::move(answer)); });
    });
    HttpAnswer answer = to_http_answer(answered.get_future().get());
    response.status = answer.status;
    response.set_content(answer.body, answer.content_type);
  }

  // Stands in for the desktop, which the host does not have: a test delivers
  // the event a native part would send (a selection, a hot key) to "main",
  // "preferences" or, with window=all, every window.
  void emit_event(const httplib::Request& request, httplib::Response& response) {
    if (!authorised(request)) return answer_error(response, 401, "unauthorized");
    // An empty body stands for JSON null, so an event can be sent without a payload.
    auto payload = parse_json(request.body.empty() ? std::string_view("null") : std::string_view(request.body));
    if (!payload) return answer_error(response, 400, "invalid_json");
    std::string window = request.has_param("window") ? request.get_param_value("window") : "main";
    std::string name = request.matches[1].str();
    if (window == "all") {
      events.notify_all(name, *payload);
    } else if (window == "main" || window == "preferences") {
      events.notify(window, name, *payload);
    } else {
      return answer_error(response, 400, "unknown window");
    }
    response.status = 200;
    response.set_content("null", "application/json");
  }

  // Stands in for the overlay and the screenshot: the body becomes the held
  // capture, and the picture the next overlay "selects".
  void hold_capture(const httplib::Request& request, httplib::Response& response) {
    if (!authorised(request)) return answer_error(response, 401, "unauthorized");
    if (!capture_intake) return answer_error(response, 404, "not_found");
    // Compared whole, so a Content-Type with parameters after image/png is refused too.
    if (request.get_header_value("Content-Type") != "image/png") return answer_error(response, 415, "unsupported_media_type");
    std::string entry = request.has_param("entry") ? request.get_param_value("entry") : "select";
    if (!is_capture_entry(entry)) return answer_error(response, 400, "invalid_input");
    std::promise<Result<std::string>> held;
    // The intake runs on the main thread, as CaptureIntake requires; its error code, such as
    // invalid_image, becomes the 400 body.
    main_queue.post([&] { held.set_value(capture_intake(request.body, entry)); });
    Result<std::string> id = held.get_future().get();
    if (!id) return answer_error(response, 400, id.error().code);
    response.status = 200;
    response.set_content(dump_json(Json{{"imageId", *id}}), "application/json");
  }

  void stream_events(const httplib::Request& request, httplib::Response& response) {
    // Browsers' EventSource cannot set an Authorization header, so this route takes the token from
    // the query.
    if (!same_secret(request.get_param_value("token"), token)) return answer_error(response, 401, "unauthorized");
    std::string window = request.has_param("window") ? request.get_param_value("window") : "main";
    if (window != "main" && window != "preferences") return answer_error(response, 400, "unknown window");
    auto subscription = events.subscribe(window);
    response.set_header("Cache-Control", "no-store");
    // The first frame goes out at once so the page knows the stream is open;
    // after that a quiet second sends a comment, which finds closed pages.
    auto first = std::make_shared<bool>(true);
    // The lambda is not mutable, so the first-frame flag lives behind a shared pointer; its copy
    // of subscription keeps the stream alive while the response lasts.
    response.set_chunked_content_provider(
        "text/event-stream", [subscription, first](size_t, httplib::DataSink& sink) {
          std::optional<std::string> frame = ": open\n\n";
          if (!*first) frame = subscription->next(std::chrono::seconds(1));
          *first = false;
          // Returning false ends the chunked response: for a closed subscription (nullopt), or
          // when a write to a page that has gone fails.
          if (!frame) return false;
          // An empty frame means a second passed with no event; the SSE comment line keeps the
          // connection busy.
          if (frame->empty()) *frame = ": keep-alive\n\n";
          return sink.write(frame->data(), frame->size());
        });
  }

  void serve_asset(const httplib::Request& request, httplib::Response& response) {
    const PageAsset* asset = find_page_asset(request.path);
    if (!asset) return answer_error(response, 404, "not_found");
    response.set_header("Content-Security-Policy", content_security_policy);
    response.set_header("Cache-Control", "no-store");
    response.set_content(std::string(asset->bytes), std::string(asset->content_type));
  }
};

DevHost::DevHost(Dispatcher& dispatcher, MainQueue& main_queue, EventStreams& events, std::string token)
    : server_(new Server{dispatcher, main_queue, events, std::move(token)}) {
  // Handlers capture this Server by reference; it lives on the heap behind server_, so its address
  // stays fixed for the host's life.
  Server& s = *server_;
  // Event streams each hold a thread for as long as their page is open.
  s.http.new_task_queue = [] { return new httplib::ThreadPool(32); };
  // Small answers would otherwise wait on delayed acknowledgements (~40 ms).
  s.http.set_tcp_nodelay(true);
  // Runs before route matching, so no handler, asset or event stream is reached by a request that
  // fails the Host and Origin check.
  s.http.set_pre_routing_handler([&s](const httplib::Request& request, httplib::Response& response) {
    if (s.addressed_to_us(request)) return httplib::Server::HandlerResponse::Unhandled;
    answer_error(response, 403, "forbidden");
    return httplib::Server::HandlerResponse::Handled;
  });
  s.http.Post(R"(/invoke/([^/]*))", [&s](const auto& request, auto& response) { s.invoke(request, response); });
  s.http.Post(R"(/emit/([^/]+))", [&s](const auto& request, auto& response) { s.emit_event(request, response); });
  s.http.Post("/capture", [&s](const auto& request, auto& response) { s.hold_capture(request, response); });
  s.http.Get("/events", [&s](const auto& request, auto& response) { s.stream_events(request, response); });
  // Registered last, this catch-all serves any GET that the routes above did not take.
  s.http.Get(".*", [&s](const auto& request, auto& response) { s.serve_asset(request, response); });
}

// Defined here, where Server is complete, as unique_ptr's deleter needs.
DevHost::~DevHost() = default;

// Set it before serve(): handler threads read capture_intake without a lock.
void DevHost::accept_captures(CaptureIntake intake) { server_->capture_intake = std::move(intake); }

Result<int> DevHost::bind(int port) {
  if (port == 0) {
    port = server_->http.bind_to_any_port("127.0.0.1");
    if (port < 0) return fail("bind_failed", "no free loopback port");
  } else if (!server_->http.bind_to_port("127.0.0.1", port)) {
    return fail("bind_failed", "cannot bind 127.0.0.1:" + std::to_string(port));
  }
  // addressed_to_us compares Host and Origin against this port.
  server_->port = port;
  return port;
}

void DevHost::serve() { server_->http.listen_after_bind(); }

void DevHost::stop() {
  // Streams are closed first: each open one holds a pool thread inside its provider, and closing
  // makes next() return nullopt so those threads end.
  server_->events.close_all();
  server_->http.stop();
}

}  // namespace quilo
