// SPDX-License-Identifier: MIT
#include "core/http_client.h"

#include <curl/curl.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>

#include <algorithm>
#include <memory>
#include <mutex>
#include <vector>

namespace quilo {

namespace {

// Debian's bundle of the system's trusted authorities.
constexpr const char* kSystemCaBundle = "/etc/ssl/certs/ca-certificates.crt";

// curl_global_init is not safe to race with itself; a function-local static
// runs it exactly once. It is never undone: clients live as long as the process.
void init_curl_once() {
  [[maybe_unused]] static const CURLcode init = curl_global_init(CURL_GLOBAL_DEFAULT);
}

struct EasyCleanup {
  void operator()(CURL* easy) const { curl_easy_cleanup(easy); }
};
struct MultiCleanup {
  void operator()(CURLM* multi) const { curl_multi_cleanup(multi); }
};
struct SlistFree {
  void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};
using EasyHandle = std::unique_ptr<CURL, EasyCleanup>;
using MultiHandle = std::unique_ptr<CURLM, MultiCleanup>;
using HeaderList = std::unique_ptr<curl_slist, SlistFree>;

// One easy handle driven by its own multi handle: the multi interface is
// what lets another thread wake the transfer (curl_multi_wakeup) to cancel it.
// The multi handle keeps the connections of finished exchanges, so a
// transfer used again reuses them.
class Transfer {
 public:
  Transfer() : easy_(curl_easy_init()), multi_(curl_multi_init()) {}
  ~Transfer() { finish(); }
  Transfer(const Transfer&) = delete;
  Transfer& operator=(const Transfer&) = delete;

  bool valid() const { return easy_ && multi_; }
  CURL* easy() const { return easy_.get(); }
  CURLM* multi() const { return multi_.get(); }
  bool start() { return added_ = curl_multi_add_handle(multi_.get(), easy_.get()) == CURLM_OK; }
  // Ends the exchange and forgets its options; the connection stays with the multi handle.
  void finish() {
    if (added_) curl_multi_remove_handle(multi_.get(), easy_.get());
    added_ = false;
    if (easy_) curl_easy_reset(easy_.get());
  }

 private:
  EasyHandle easy_;
  MultiHandle multi_;
  bool added_ = false;
};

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

HeaderList header_list(const std::vector<HttpHeader>& headers) {
  // curl would otherwise ask bodies over 1 MiB to wait for "100 Continue".
  HeaderList list(curl_slist_append(nullptr, "Expect:"));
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

// One exchange on `transfer`, which must be fresh or finished.
Result<HttpResponse> perform(Transfer& transfer, const HttpRequest& request, X509_STORE* authorities,
                             std::stop_token stop) {
  HttpResponse response;
  HeaderList headers = header_list(request.headers);
  char error_text[CURL_ERROR_SIZE] = "";
  BodySink body{.body = response.body, .limit = request.max_body};
  configure(transfer.easy(), request, authorities, headers.get(), response, body, error_text);
  if (!transfer.start()) return fail("network_error", "curl refused the transfer");

  // Gone when this returns, before the transfer is used again or destroyed.
  std::stop_callback wake_on_stop(stop, [&] { curl_multi_wakeup(transfer.multi()); });
  for (;;) {
    if (stop.stop_requested()) return fail("cancelled");
    int running = 0;
    CURLMcode step = curl_multi_perform(transfer.multi(), &running);
    if (step == CURLM_OK && running == 0) break;
    // curl shortens this wait to its own next timer, the request timeout included.
    if (step == CURLM_OK) step = curl_multi_poll(transfer.multi(), nullptr, 0, 1000, nullptr);
    if (step != CURLM_OK) return fail("network_error", curl_multi_strerror(step));
  }

  int queued = 0;
  CURLMsg* message = curl_multi_info_read(transfer.multi(), &queued);
  CURLcode outcome = message && message->msg == CURLMSG_DONE ? message->data.result : CURLE_RECV_ERROR;
  if (body.overflowed) return fail("response_too_large", "more than " + std::to_string(request.max_body) + " bytes");
  if (outcome != CURLE_OK) return fail(transfer_error(outcome, error_text));
  long status = 0;
  curl_easy_getinfo(transfer.easy(), CURLINFO_RESPONSE_CODE, &status);
  response.status = static_cast<int>(status);
  return response;
}

}  // namespace

// Transfers whose last exchange completed, with their open connections.
struct CurlHttpClient::IdleTransfers {
  // A few are enough: the program talks to a handful of hosts, a request or two at a time.
  static constexpr std::size_t kKept = 4;

  std::unique_ptr<Transfer> take() {
    {
      std::scoped_lock lock(mutex);
      if (!idle.empty()) {
        auto transfer = std::move(idle.back());
        idle.pop_back();
        return transfer;
      }
    }
    return std::make_unique<Transfer>();
  }
  void give_back(std::unique_ptr<Transfer> transfer) {
    transfer->finish();
    std::scoped_lock lock(mutex);
    if (idle.size() < kKept) idle.push_back(std::move(transfer));
  }

  std::mutex mutex;
  std::vector<std::unique_ptr<Transfer>> idle;
};

std::optional<std::string_view> HttpResponse::header(std::string_view name) const {
  auto found = std::ranges::find(headers, name, &HttpHeader::name);
  if (found == headers.end()) return std::nullopt;
  return found->value;
}

CurlHttpClient::CurlHttpClient() : idle_(std::make_shared<IdleTransfers>()) {
  init_curl_once();
  authorities_ = read_authorities({}).value_or(nullptr);
}

Result<CurlHttpClient> CurlHttpClient::with_extra_ca(std::span<const std::filesystem::path> pem_files) {
  CurlHttpClient client;
  client.authorities_ = TRY(read_authorities(pem_files));
  return client;
}

Result<HttpResponse> CurlHttpClient::send(const HttpRequest& request, std::stop_token stop) const {
  if (stop.stop_requested()) return fail("cancelled");
  std::unique_ptr<Transfer> transfer = idle_->take();
  if (!transfer->valid()) return fail("network_error", "curl handles unavailable");
  auto response = perform(*transfer, request, authorities_.get(), stop);
  // A transfer that failed or was stopped may hold a broken connection.
  if (response) idle_->give_back(std::move(transfer));
  return response;
}

}  // namespace quilo
