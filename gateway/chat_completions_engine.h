// SPDX-License-Identifier: MIT
// An OpenAI-compatible chat-completions endpoint with the gateway's own key:
// a hosted provider or a model server on the gateway's network.
#pragma once

#include <chrono>
#include <string>

#include "core/http_client.h"
#include "gateway/engine.h"

namespace quilo::gateway {

struct ChatCompletionsUpstream {
  std::string endpoint;  // the full URL, ending in /chat/completions
  std::string key;       // sent as the bearer token, never logged
  std::string model;
  std::chrono::milliseconds timeout{40'000};
};

class ChatCompletionsEngine final : public Engine {
 public:
  // `http` must outlive the engine.
  ChatCompletionsEngine(const HttpClient& http, ChatCompletionsUpstream upstream)
      : http_(http), upstream_(std::move(upstream)) {}

  Result<std::string> translate(std::string_view text, std::string_view source, std::string_view target,
                                std::stop_token stop) const override;

 private:
  const HttpClient& http_;
  ChatCompletionsUpstream upstream_;
};

}  // namespace quilo::gateway
