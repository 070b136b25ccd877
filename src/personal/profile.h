// SPDX-License-Identifier: MIT
// A personal provider profile: the user's own account at a model provider,
// as plain data. Where profiles are kept is profile_store.h; where their keys
// are kept is credentials.h.
#pragma once

#include <string>
#include <string_view>

#include "core/json.h"
#include "core/result.h"

namespace quilo {

struct Profile {
  std::string id;        // "personal" or "personal:" + UUID
  std::string name;      // shown in the service list
  std::string endpoint;  // the provider's URL; each protocol uses it its own way
  std::string protocol;  // one of the four in provider_request.h, kept as given
  std::string model;     // the provider's model name
  bool operator==(const Profile&) const = default;
};

// The built-in profile: translating with one's own OpenAI account works
// without saving anything first.
inline constexpr std::string_view kDefaultProfileId = "personal";
inline constexpr std::string_view kDefaultProfileName = "使用自己的 API";
inline constexpr std::string_view kDefaultEndpoint = "https://api.openai.com/v1/responses";
inline constexpr std::string_view kDefaultModel = "gpt-6-luna";

// The profile answered for "personal" while nothing is stored for it.
Profile default_profile();

// The settings key of a profile id: "personal_profile" for "personal", the id
// itself for "personal:" followed by a UUID; "unknown_profile" for any other.
Result<std::string> profile_key(std::string_view id);

// The secret-store service that holds the profile's key. The endpoint is part
// of it, so a key never travels to an endpoint it was not entered for.
std::string credential_service(const Profile& profile);

// Reads a profile from JSON: "id", "endpoint", "protocol" and "model" must be
// strings; a missing "name" reads as the default name; other members are
// ignored. "invalid_input" otherwise. Values are not judged here.
Result<Profile> decode_profile(const Json& object);

// The profile's JSON, members in the order id, name, endpoint, protocol, model.
OrderedJson encode_profile(const Profile& profile);

}  // namespace quilo
