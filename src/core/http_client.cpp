// SPDX-License-Identifier: MIT
#include "core/http_client.h"

#include <curl/curl.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>

#include <algorithm>
#include <atomic>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <unordered_map>
#include <vector>

#include "core/curl_handles.h"
#include "core/main_thread.h"

namespace quilo {

namespace {

// Debian's bundle of the system's trusted authorities.
constexpr const char* kSystemCaBundle = "/etc/ssl/certs/ca-certificates.crt";

// curl_global_init is not safe to race with itself; a function-local static
// runs it exactly once. It is never undone: clients live as long as the process.
void init_curl_once() {
  [[maybe_unused]] static const CURLcode init = curl_global_init(CURL_GLOBAL_DEFAULT);
}

std::string_view trim(std::string_view s) {
  constexpr std::string_view kSpace = " \t\r\n";
  std::size_t first = s.find_first_not_of(kSpace);
  if (first == std::string_view::npos) return {};
  return s.substr(first, s.find_last_not_of(kSpace) - first + 1);
}

std::string lower_case(std::string_view s) {
  std::string out(s);
  std::ranges::transform(out, out.begin(), [](unsigned char c) { return c >= 'A' && c <= 'Z' ? c + 32 : c; });
  return out;
}

// Where a body goes as it arrives, and how much of it may come.
struct BodySink {
  std::string& body;
  std::size_t limit;
  bool overflowed = false;
};

size_t on_body(char* data, size_t size, size_t count, void* user) {
  auto& sink = *static_cast<BodySink*>(user);
  std::size_t length = size * count;
  if (length > sink.limit - sink.body.size()) {
    sink.overflowed = true;
    return 0;  // curl ends the transfer with a write error
  }
  sink.body.append(data, length);
  return length;
}

size_t on_header(char* data, size_t size, size_t count, void* user) {
  auto& headers = *static_cast<std::vector<HttpHeader>*>(user);
  std::string_view line(data, size * count);
  // An interim response (100 Continue) has its own status line and headers;
  // only the final response's headers are kept.
  if (line.starts_with("HTTP/")) {
    headers.clear();
  } else if (std::size_t colon = line.find(':'); colon != std::string_view::npos) {
    headers.push_back({lower_case(trim(line.substr(0, colon))), std::string(trim(line.substr(colon + 1)))});
  }
  return size * count;
}

CurlList header_list(const std::vector<HttpHeader>& headers) {
  // curl would otherwise ask bodies over 1 MiB to wait for "100 Continue".
  CurlList list(curl_slist_append(nullptr, "Expect:"));
  for (const HttpHeader& header : headers) {
    // "Name;" is curl's way of sending a header with an empty value.
    std::string line = header.value.empty() ? header.name + ";" : header.name + ": " + header.value;
    if (curl_slist* longer = curl_slist_append(list.get(), line.c_str())) {
      list.release();
      list.reset(longer);
    }
  }
  return list;
}

bool method_has_body(std::string_view method) { return method == "POST" || method == "PUT" || method == "PATCH"; }

// Hands each new TLS context the authorities read once, instead of curl
// reading and parsing the whole bundle again for every connection.
CURLcode use_authorities(CURL*, void* context, void* authorities) {
  SSL_CTX_set1_cert_store(static_cast<SSL_CTX*>(context), static_cast<X509_STORE*>(authorities));
  return CURLE_OK;
}

void configure(CURL* easy, const HttpRequest& request, X509_STORE* authorities, curl_slist* headers,
               HttpResponse& response, BodySink& body, char* error_text) {
  curl_easy_setopt(easy, CURLOPT_URL, request.url.c_str());
  curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 0L);
  // Never a proxy, whatever the environment says: requests carry credentials
  // and must reach the host in the URL directly.
  curl_easy_setopt(easy, CURLOPT_PROXY, "");
  curl_easy_setopt(easy, CURLOPT_NOPROXY, "*");
  curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, static_cast<long>(request.timeout.count()));
  curl_easy_setopt(easy, CURLOPT_HTTPHEADER, headers);
  curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, error_text);
  if (authorities) {
    curl_easy_setopt(easy, CURLOPT_CAINFO, nullptr);
    curl_easy_setopt(easy, CURLOPT_CAPATH, nullptr);
    curl_easy_setopt(easy, CURLOPT_SSL_CTX_FUNCTION, use_authorities);
    curl_easy_setopt(easy, CURLOPT_SSL_CTX_DATA, authorities);
  }

  if (request.method == "HEAD") {
    curl_easy_setopt(easy, CURLOPT_NOBODY, 1L);
  } else {
    // POST, PUT and PATCH always send a length, even of an empty body.
    if (!request.body.empty() || method_has_body(request.method)) {
      curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.body.size()));
      curl_easy_setopt(easy, CURLOPT_POSTFIELDS, request.body.data());
    }
    curl_easy_setopt(easy, CURLOPT_CUSTOMREQUEST, request.method.c_str());
  }

  curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, on_body);
  curl_easy_setopt(easy, CURLOPT_WRITEDATA, &body);
  curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, on_header);
  curl_easy_setopt(easy, CURLOPT_HEADERDATA, &response.headers);
}

Error transfer_error(CURLcode code, const char* error_text) {
  std::string detail = error_text[0] != '\0' ? error_text : curl_easy_strerror(code);
  switch (code) {
    case CURLE_OPERATION_TIMEDOUT:
      return Error{"timeout", std::move(detail)};
    case CURLE_UNSUPPORTED_PROTOCOL:
    case CURLE_URL_MALFORMAT:
      return Error{"invalid_input", std::move(detail)};
    default:
      return Error{"network_error", std::move(detail)};
  }
}

// The system's authorities and those of `pem_files`; a machine without the
// system bundle trusts only the extras. Null when OpenSSL has no store to give.
Result<std::shared_ptr<X509_STORE>> read_authorities(std::span<const std::filesystem::path> pem_files) {
  std::shared_ptr<X509_STORE> store(X509_STORE_new(), X509_STORE_free);
  if (!store) return std::shared_ptr<X509_STORE>();
  std::error_code missing;
  if (std::filesystem::exists(kSystemCaBundle, missing)) X509_STORE_load_file(store.get(), kSystemCaBundle);
  for (const auto& file : pem_files) {
    if (X509_STORE_load_file(store.get(), file.c_str()) != 1) return fail("io_error", "cannot read " + file.string());
  }
  return store;
}

// One exchange from start to completion: everything curl points into
// (request body, header list, error text, body sink) lives here, at a fixed
// address, until the exchange ends.
struct Exchange {
  Exchange(HttpRequest request_, HttpCompletion done_)
      : request(std::move(request_)), done(std::move(done_)), easy(curl_easy_init()),
        headers(header_list(request.headers)), body{.body = response.body, .limit = request.max_body} {}

  // What the finished transfer amounts to.
  Result<HttpResponse> outcome(CURLcode code) {
    if (body.overflowed) return fail("response_too_large", "more than " + std::to_string(request.max_body) + " bytes");
    if (code != CURLE_OK) return fail(transfer_error(code, error_text));
    long status = 0;
    curl_easy_getinfo(easy.get(), CURLINFO_RESPONSE_CODE, &status);
    response.status = static_cast<int>(status);
    return std::move(response);
  }

  HttpRequest request;
  HttpCompletion done;
  CurlEasy easy;
  CurlList headers;
  HttpResponse response;
  BodySink body;
  char error_text[CURL_ERROR_SIZE] = "";
  std::atomic<bool> stopped = false;
  std::optional<std::stop_callback<std::function<void()>>> on_stop;
};

}  // namespace

// Every exchange of a client, driven by one thread through one multi handle:
// a waiting exchange holds no thread, and the multi handle keeps the
// connections of finished exchanges, so the next request to the same host
// skips the TCP and TLS handshakes. A failed or stopped exchange's
// connection is closed by curl, never reused.
class CurlHttpClient::Reactor {
 public:
  Reactor() : multi_(curl_multi_init()), thread_([this](std::stop_token closing) { serve(closing); }) {}
  // Exchanges still running are abandoned: their completions never run.
  ~Reactor() {
    thread_.request_stop();
    wake();
    thread_.join();
    for (auto& [easy, exchange] : running_) curl_multi_remove_handle(multi_.get(), easy);
  }
  Reactor(const Reactor&) = delete;
  Reactor& operator=(const Reactor&) = delete;

  void submit(HttpRequest request, std::stop_token stop, HttpCompletion done, X509_STORE* authorities) {
    auto exchange = std::make_unique<Exchange>(std::move(request), std::move(done));
    if (!multi_ || !exchange->easy) return exchange->done(fail("network_error", "curl handles unavailable"));
    configure(exchange->easy.get(), exchange->request, authorities, exchange->headers.get(), exchange->response,
              exchange->body, exchange->error_text);
    // Only a flag and a wake-up: the exchange ends on the reactor's thread.
    exchange->on_stop.emplace(std::move(stop), [this, flag = &exchange->stopped] {
      flag->store(true);
      wake();
    });
    {
      std::lock_guard lock(mutex_);
      incoming_.push_back(std::move(exchange));
    }
    wake();
  }

 private:
  void wake() {
    if (multi_) curl_multi_wakeup(multi_.get());
  }

  void serve(std::stop_token closing) {
    while (!closing.stop_requested()) {
      std::vector<std::unique_ptr<Exchange>> arrived;
      {
        std::lock_guard lock(mutex_);
        arrived.swap(incoming_);
      }
      for (auto& exchange : arrived) {
        CURL* easy = exchange->easy.get();
        if (curl_multi_add_handle(multi_.get(), easy) != CURLM_OK) {
          complete(std::move(exchange), fail("network_error", "curl refused the transfer"));
        } else {
          running_.emplace(easy, std::move(exchange));
        }
      }
      for (auto it = running_.begin(); it != running_.end();) {
        auto next = std::next(it);
        if (it->second->stopped) end(it->first, fail("cancelled"));
        it = next;
      }
      int active = 0;
      curl_multi_perform(multi_.get(), &active);
      int queued = 0;
      while (CURLMsg* message = curl_multi_info_read(multi_.get(), &queued)) {
        if (message->msg != CURLMSG_DONE) continue;
        CURLcode code = message->data.result;
        auto found = running_.find(message->easy_handle);
        if (found != running_.end()) end(found->first, found->second->outcome(code));
      }
      // curl shortens this wait to its own next timer, the requests' time-outs included.
      curl_multi_poll(multi_.get(), nullptr, 0, 1000, nullptr);
    }
  }

  void end(CURL* easy, Result<HttpResponse> result) {
    auto found = running_.find(easy);
    curl_multi_remove_handle(multi_.get(), easy);
    auto exchange = std::move(found->second);
    running_.erase(found);
    complete(std::move(exchange), std::move(result));
  }

  static void complete(std::unique_ptr<Exchange> exchange, Result<HttpResponse> result) {
    HttpCompletion done = std::move(exchange->done);
    exchange.reset();  // unhooks its stop callback first
    done(std::move(result));
  }

  CurlMulti multi_;
  std::mutex mutex_;
  std::vector<std::unique_ptr<Exchange>> incoming_;             // guarded by mutex_
  std::unordered_map<CURL*, std::unique_ptr<Exchange>> running_;  // the thread's own
  std::jthread thread_;  // last: starts once everything it uses exists
};

std::optional<std::string_view> HttpResponse::header(std::string_view name) const {
  auto found = std::ranges::find(headers, name, &HttpHeader::name);
  if (found == headers.end()) return std::nullopt;
  return found->value;
}

Result<HttpResponse> HttpClient::send(const HttpRequest& request, std::stop_token stop) const {
  expect_off_main_thread();
  std::promise<Result<HttpResponse>> answer;
  auto answered = answer.get_future();
  start(request, std::move(stop), [&answer](Result<HttpResponse> result) { answer.set_value(std::move(result)); });
  return answered.get();
}

CurlHttpClient::CurlHttpClient() : reactor_(std::make_shared<Reactor>()) {
  init_curl_once();
  authorities_ = read_authorities({}).value_or(nullptr);
}

Result<CurlHttpClient> CurlHttpClient::with_extra_ca(std::span<const std::filesystem::path> pem_files) {
  CurlHttpClient client;
  client.authorities_ = TRY(read_authorities(pem_files));
  return client;
}

void CurlHttpClient::start(HttpRequest request, std::stop_token stop, HttpCompletion done) const {
  if (stop.stop_requested()) return done(fail("cancelled"));
  reactor_->submit(std::move(request), std::move(stop), std::move(done), authorities_.get());
}

}  // namespace quilo
