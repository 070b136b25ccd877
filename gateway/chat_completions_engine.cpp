// SPDX-License-Identifier: MIT
#include "gateway/chat_completions_engine.h"

#include "personal/provider_request.h"

namespace quilo::gateway {

Result<std::string> ChatCompletionsEngine::translate(std::string_view text, std::string_view source,
                                                     std::string_view target, std::stop_token stop) const {
  Profile profile{.endpoint = upstream_.endpoint, .protocol = "openai-chat-completions", .model = upstream_.model};
  auto translation = request_translation(http_, profile, upstream_.key, source, target, text, upstream_.timeout, stop);
  if (translation) return translation;
  const std::string& code = translation.error().code;
  // A refused key is the operator's to mend; the user can only wait for it.
  if (code == "invalid_key") {
    return fail("provider_unavailable", "upstream: " + code + " " + translation.error().message);
  }
  return translation;
}

}  // namespace quilo::gateway
