// SPDX-License-Identifier: MIT
// A stand-in for a model provider that speaks one of the four protocols: a
// real HTTPS server on loopback that records every request exactly as it
// arrived (method, path, headers, body bytes) and answers as scripted or,
// by default, like a provider that accepts one key and translates at once.
#pragma once

#include <chrono>
#include <condition_variable>
#include <deque>
#include <filesystem>
#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "core/result.h"
#include "support/https_server.h"

namespace quilo::test {

class FakeProvider {
 public:
  struct Answer {
    int status = 200;
    std::string body;                    // sent as application/json
    std::chrono::milliseconds delay{0};  // before answering; cut short when the provider stops
  };
  struct Received {
    std::string method, path;
    std::map<std::string, std::string> headers;  // names lower-cased
    std::string body;                            // the exact bytes
  };

  // `protocol`: "openai-responses", "openai-chat-completions",
  // "anthropic-messages" or "gemini-generate-content".
  explicit FakeProvider(std::string protocol) : protocol_(std::move(protocol)) {}
  // Releases any answer still being delayed, then stops the server.
  ~FakeProvider();

  // Binds an ephemeral loopback port; "test_server_failed" otherwise.
  Result<void> start();
  // The endpoint a profile of this protocol names: ".../v1/responses",
  // ".../v1/chat/completions", ".../v1/messages", or ".../v1beta" for Gemini.
  std::string endpoint() const;
  const std::filesystem::path& ca_file() const { return server_.ca_file(); }

  // The key the usual behaviour accepts; any other answers 401.
  void accept_key(std::string key);
  // The next request gets `answer` instead of the usual behaviour; several
  // queue up.
  void script(Answer answer);
  std::vector<Received> received();
  // Blocks until `count` requests have arrived in all, so a test acts once
  // the provider has a request instead of polling for it.
  void await_received(std::size_t count);

  // What the usual behaviour answers for `text`.
  static std::string translation_of(std::string_view text);
  // A finished answer of `protocol` carrying `text`.
  static std::string finished_body(std::string_view protocol, std::string_view text);

 private:
  void handle(const httplib::Request& request, httplib::Response& response);
  Answer behave(const httplib::Request& request) const;

  std::string protocol_;
  std::mutex mutex_;
  std::condition_variable stopping_changed_;
  std::condition_variable arrived_;  // a request was received
  bool stopping_ = false;           // guarded by mutex_
  std::string key_ = "test-key";    // guarded by mutex_
  std::deque<Answer> scripted_;     // guarded by mutex_
  std::vector<Received> received_;  // guarded by mutex_
  // Last, so it stops (joining its handlers) before anything they use goes.
  HttpsServer server_;
};

}  // namespace quilo::test
