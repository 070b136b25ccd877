// SPDX-License-Identifier: MIT
#include "support/fake_provider.h"

#include <cctype>

#include "core/json.h"

namespace quilo::test {

namespace {

// The text to translate, wherever the protocol puts it; empty when the body
// does not have it there.
std::string text_to_translate(std::string_view protocol, const Json& body) {
  // Points into `body` at the text once found. It stays null when the protocol's place for the
  // text is missing, and the answer then falls back to empty text.
  const Json* text = nullptr;
  if (protocol == "openai-responses") {
    text = body.contains("input") ? &body["input"] : nullptr;
  } else if (protocol == "openai-chat-completions" || protocol == "anthropic-messages") {
    // Chat Completions and Anthropic Messages both read the "content" of the last message in the
    // list, so earlier messages are ignored.
    if (body.contains("messages") && body["messages"].is_array() && !body["messages"].empty()) {
      const Json& last = body["messages"].back();
      text = last.is_object() && last.contains("content") ? &last["content"] : nullptr;
    }
  } else if (body.contains("contents") && body["contents"].is_array() && !body["contents"].empty()) {
    const Json& content = body["contents"][0];
    if (content.is_object() && content.contains("parts") && content["parts"].is_array() && !content["parts"].empty()) {
      const Json& part = content["parts"][0];
      text = part.is_object() && part.contains("text") ? &part["text"] : nullptr;
    }
  }
  // Only a string counts. Content given as an array of blocks, for one, yields empty text, which
  // the usual answer still translates.
  return text && text->is_string() ? text->get<std::string>() : "";
}

// The key comes from the header each protocol uses: x-api-key for Anthropic, x-goog-api-key for
// Gemini, otherwise an Authorization bearer token with the 7 characters of "Bearer " dropped.
// Without that prefix the key is empty.
std::string presented_key(std::string_view protocol, const httplib::Request& request) {
  if (protocol == "anthropic-messages") return request.get_header_value("x-api-key");
  if (protocol == "gemini-generate-content") return request.get_header_value("x-goog-api-key");
  std::string authorization = request.get_header_value("Authorization");
  return authorization.starts_with("Bearer ") ? authorization.substr(7) : "";
}

}  // namespace

// Wakes every handler held in a scripted delay before server_, the last member, is destroyed and
// joins them. Without this, a one-hour delay would hold up the end of the test.
FakeProvider::~FakeProvider() {
  std::lock_guard lock(mutex_);
  stopping_ = true;
  stopping_changed_.notify_all();
}

Result<void> FakeProvider::start() {
  // One route serves every POST path: handle records and answers them all, and the usual behaviour
  // never looks at the path.
  server_.route("POST", ".*",
                [this](const httplib::Request& request, httplib::Response& response) { handle(request, response); });
  return server_.start();
}

std::string FakeProvider::endpoint() const {
  if (protocol_ == "openai-responses") return server_.url("/v1/responses");
  if (protocol_ == "openai-chat-completions") return server_.url("/v1/chat/completions");
  if (protocol_ == "anthropic-messages") return server_.url("/v1/messages");
  return server_.url("/v1beta");
}

void FakeProvider::accept_key(std::string key) {
  std::lock_guard lock(mutex_);
  key_ = std::move(key);
}

void FakeProvider::script(Answer answer) {
  std::lock_guard lock(mutex_);
  scripted_.push_back(std::move(answer));
}

std::vector<FakeProvider::Received> FakeProvider::received() {
  std::lock_guard lock(mutex_);
  return received_;
}

// Returns at once when `count` requests are already in; handle notifies arrived_ on each arrival.
void FakeProvider::await_received(std::size_t count) {
  std::unique_lock lock(mutex_);
  arrived_.wait(lock, [&] { return received_.size() >= count; });
}

std::string FakeProvider::translation_of(std::string_view text) { return "译文：" + std::string(text); }

std::string FakeProvider::finished_body(std::string_view protocol, std::string_view text) {
  Json body;
  if (protocol == "openai-responses") {
    body = {
        {"status", "completed"},
        {"output",
         Json::array({{{"type", "message"}, {"content", Json::array({{{"type", "output_text"}, {"text", text}}})}}})}};
  } else if (protocol == "openai-chat-completions") {
    body = {{"choices",
             Json::array({{{"finish_reason", "stop"}, {"message", {{"role", "assistant"}, {"content", text}}}}})}};
  } else if (protocol == "anthropic-messages") {
    body = {{"stop_reason", "end_turn"}, {"content", Json::array({{{"type", "text"}, {"text", text}}})}};
  } else {
    body = {{"candidates",
             Json::array({{{"finishReason", "STOP"}, {"content", {{"parts", Json::array({{{"text", text}}})}}}}})}};
  }
  return dump_json(body);
}

void FakeProvider::handle(const httplib::Request& request, httplib::Response& response) {
  // Recorded before the answer is chosen, under the same lock await_received waits on, so a test
  // sees the request even while its answer is still delayed.
  Received received{.method = request.method, .path = request.path, .body = request.body};
  for (const auto& [name, value] : request.headers) {
    std::string lower = name;
    // Names are lower-cased so lookups need not know the client's spelling. A name sent twice
    // keeps only one value.
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    received.headers[lower] = value;
  }
  Answer answer;
  {
    std::unique_lock lock(mutex_);
    received_.push_back(std::move(received));
    arrived_.notify_all();
    // Scripted answers are used in order, whatever the path. The usual behaviour runs only when
    // none is left.
    if (!scripted_.empty()) {
      answer = std::move(scripted_.front());
      scripted_.pop_front();
    } else {
      answer = behave(request);
    }
    // A delay is a wait the provider's end cuts short, so no test waits it out.
    stopping_changed_.wait_for(lock, answer.delay, [&] { return stopping_; });
  }
  response.status = answer.status;
  response.set_content(answer.body, "application/json");
}

// The usual behaviour; called with mutex_ held.
FakeProvider::Answer FakeProvider::behave(const httplib::Request& request) const {
  // The key is checked first, so a wrong key answers 401 even for a body that is not JSON.
  if (presented_key(protocol_, request) != key_) return {401, R"({"error":"invalid key"})"};
  auto body = parse_json(request.body);
  if (!body || !body->is_object()) return {400, R"({"error":"not JSON"})"};
  // For example, a chat-completions body whose last message has content "hello" gets a finished
  // chat-completions answer carrying translation_of("hello").
  return {200, finished_body(protocol_, translation_of(text_to_translate(protocol_, *body)))};
}

}  // namespace quilo::test
