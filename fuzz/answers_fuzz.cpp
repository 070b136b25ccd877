// SPDX-License-Identifier: MIT
// Feeds arbitrary answers of the world outside to the code that reads them:
// the first byte picks the reader, the rest is what arrived. Readers: a
// model provider's body (each protocol), the official gateway's answer (its
// status from the second byte), the release notice with its semantic
// versions, the companion's request, and a stored session (Base64, then
// AES-GCM opening). Whatever is accepted is dumped as it would be passed on.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "account/gateway.h"
#include "core/aes_gcm.h"
#include "core/base64.h"
#include "personal/provider_request.h"
#include "release/semantic_version.h"
#include "release/update_check.h"
#include "translation_request.h"

namespace {

using namespace quilo;

// Every exchange answers `response`, as a service on the network would.
class AnsweringClient final : public HttpClient {
 public:
  explicit AnsweringClient(HttpResponse response) : response_(std::move(response)) {}
  void start(HttpRequest, std::stop_token, HttpCompletion done) const override { done(response_); }

 private:
  HttpResponse response_;
};

void read_provider_body(std::string_view body) {
  for (std::string_view protocol :
       {"openai-responses", "openai-chat-completions", "anthropic-messages", "gemini-generate-content"}) {
    auto text = provider_translation(protocol, HttpResponse{.status = 200, .body = std::string(body)});
    if (text && text->empty()) std::abort();  // an empty translation is "incomplete", never a result
  }
}

void read_gateway_answer(std::string_view input) {
  if (input.empty()) return;
  int status = 200 + static_cast<unsigned char>(input[0]) % 400;
  AnsweringClient client(HttpResponse{.status = status, .body = std::string(input.substr(1))});
  Gateway gateway(client, "https://gateway.example/v1");
  auto answer = gateway.call({.method = "GET", .path = "/account"});
  if (answer) dump_json(*answer);
  else if (answer.error().code.empty()) std::abort();
}

void read_release_notice(std::string_view body) {
  AnsweringClient client(HttpResponse{.status = 200, .body = std::string(body)});
  DistributionSettings settings{.version = "1.0.43", .release_feed = "https://feed.example/notice.json"};
  auto notice = fetch_update(client, settings, {});
  if (notice && *notice) dump_json(notice_for_page(**notice));
  auto version = SemanticVersion::parse(body);
  if (version && (*version < *version)) std::abort();  // precedence must be a strict order
}

void read_companion_request(std::string_view json) {
  auto request = companion::decode_request(json);
  if (request) dump_json(Json{{"text", request->text}, {"source", request->source}, {"target", request->target}});
}

void open_stored_session(std::string_view stored) {
  static const std::string key(kAesGcmKeySize, 'k');
  auto sealed = base64_decode(stored);
  if (!sealed) return;
  if (auto opened = aes_gcm_open(key, *sealed, "https://gateway.example/v1"); opened) std::abort();  // nobody sealed it
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  std::string_view input(reinterpret_cast<const char*>(data) + 1, size - 1);
  switch (data[0] % 5) {
    case 0:
      read_provider_body(input);
      break;
    case 1:
      read_gateway_answer(input);
      break;
    case 2:
      read_release_notice(input);
      break;
    case 3:
      read_companion_request(input);
      break;
    case 4:
      open_stored_session(input);
      break;
  }
  return 0;
}
