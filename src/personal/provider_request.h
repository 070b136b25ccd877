// SPDX-License-Identifier: MIT
// The four wire protocols of model providers. A translation is one HTTPS
// POST with a JSON body (keys in sorted order) and one JSON answer: no
// streaming, no retry, no conversation.
#pragma once

#include <chrono>
#include <functional>
#include <stop_token>
#include <string>
#include <string_view>

#include "core/http_client.h"
#include "core/result.h"
#include "personal/profile.h"

namespace quilo {

// What every caller waits for one provider answer.
inline constexpr std::chrono::seconds kProviderTimeout{40};

// Whether `protocol` is "openai-responses", "openai-chat-completions",
// "anthropic-messages" or "gemini-generate-content" (exact, case-sensitive).
bool is_known_protocol(std::string_view protocol);

// The request asking the profile's provider to translate `text` from
// `source` to `target` (the page's language codes). "invalid_key" when the
// key is not UTF-8 or holds control characters (it goes into a header);
// "invalid_input" for an unknown protocol.
Result<HttpRequest> provider_request(const Profile& profile, std::string_view key, std::string_view source,
                                     std::string_view target, std::string_view text, std::chrono::milliseconds timeout);

// The translation in a provider's answer, exactly as the model wrote it.
// Status 200 only: 401 and 403 "invalid_key", 429 "rate_limited", any other
// "provider_error"; a body that is not JSON "provider_error"; a model that did
// not finish normally, or whose text is blank, "incomplete".
Result<std::string> provider_translation(std::string_view protocol, const HttpResponse& response);

// Runs once with a provider's translation or error code.
using ProviderDone = std::function<void(Result<std::string>)>;

// Sends provider_request and reads provider_translation, returning at once;
// `done` runs once on the HTTP client's thread (in place when the request
// cannot be made). Transport failures: "timeout", "cancelled" once `stop` is
// requested, otherwise "network_error".
void start_request_translation(const HttpClient& http, const Profile& profile, std::string_view key,
                               std::string_view source, std::string_view target, std::string_view text,
                               std::chrono::milliseconds timeout, std::stop_token stop, ProviderDone done);

// start_request_translation, waiting for its answer.
Result<std::string> request_translation(const HttpClient& http, const Profile& profile, std::string_view key,
                                        std::string_view source, std::string_view target, std::string_view text,
                                        std::chrono::milliseconds timeout, std::stop_token stop = {});

}  // namespace quilo
