// SPDX-License-Identifier: MIT
#include "personal/profile_validation.h"

#include <algorithm>

#include "core/unicode_text.h"
#include "core/web_url.h"
#include "personal/provider_request.h"
#include "personal/trim.h"

namespace quilo {

namespace {

// The name's limit counts code points, while the model's and the endpoint's limits count bytes.
constexpr std::size_t kMaxNameCharacters = 80;
constexpr std::size_t kMaxModelBytes = 200;
constexpr std::size_t kMaxEndpointBytes = 2048;
constexpr std::string_view kChatCompletionsPath = "/chat/completions";
constexpr std::string_view kGeminiModelPrefix = "models/";

bool is_plain_https_url(std::string_view endpoint) {
  // The size is checked before the URL is parsed.
  if (endpoint.size() > kMaxEndpointBytes) return false;
  // An empty "?" or "#" is still a query or a fragment, which curl would
  // report as absent; neither character may appear outside them anyway.
  if (endpoint.find_first_of("?#") != std::string_view::npos) return false;
  return read_web_url(endpoint, WebSchemes::https).has_value();
}

bool is_gemini_model_character(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '_' || c == '-';
}

}  // namespace

Result<Profile> validate_profile(Profile profile, bool base_url) {
  // Only the id's form is checked here; the key itself is thrown away.
  TRY(profile_key(profile.id));
  // Trimming comes before the length checks, so a name made only of spaces fails, and "  ab  "
  // counts as 2 characters.
  profile.name = std::string(trim_white_space(profile.name));
  profile.model = std::string(trim_white_space(profile.model));
  profile.endpoint = std::string(trim_white_space(profile.endpoint));

  std::size_t name_length = code_point_count(profile.name);
  if (name_length == 0 || name_length > kMaxNameCharacters) return fail("invalid_input", "name length");
  if (profile.model.empty() || profile.model.size() > kMaxModelBytes) return fail("invalid_input", "model length");
  if (!is_known_protocol(profile.protocol)) return fail("invalid_input", "unknown protocol");

  if (profile.protocol == "openai-chat-completions" && base_url) {
    std::string endpoint(without_trailing_slashes(profile.endpoint));
    if (!endpoint.ends_with(kChatCompletionsPath)) endpoint += kChatCompletionsPath;
    profile.endpoint = std::move(endpoint);
  }
  // The URL is judged after the rewrite, so the appended path is part of what is checked.
  if (!is_plain_https_url(profile.endpoint)) return fail("invalid_endpoint");

  if (profile.protocol == "gemini-generate-content") {
    // Only one leading "models/" is removed, so "models/m-1.5" becomes "m-1.5".
    if (profile.model.starts_with(kGeminiModelPrefix)) profile.model.erase(0, kGeminiModelPrefix.size());
    // The model becomes part of the request path, so nothing else may pass.
    if (profile.model.empty() || !std::ranges::all_of(profile.model, is_gemini_model_character)) {
      return fail("invalid_input", "gemini model name");
    }
  }
  // The profile comes back with trimmed fields and any rewritten endpoint or model, and callers
  // store it as it is.
  return profile;
}

}  // namespace quilo
