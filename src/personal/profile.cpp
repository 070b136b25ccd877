// SPDX-License-Identifier: MIT
#include "personal/profile.h"

#include "core/uuid.h"

namespace quilo {

namespace {

// A custom profile id starts with this prefix, and the rest of the id must parse as a UUID.
constexpr std::string_view kCustomPrefix = "personal:";

// The string member `key`, or nullopt when missing or of another type.
std::optional<std::string> string_member(const Json& object, const char* key) {
  auto found = object.find(key);
  if (found == object.end() || !found->is_string()) return std::nullopt;
  return found->get<std::string>();
}

}  // namespace

// The protocol "openai-responses" is fixed here; the other fields come from the constants in
// profile.h.
Profile default_profile() {
  return {.id = std::string(kDefaultProfileId),
          .name = std::string(kDefaultProfileName),
          .endpoint = std::string(kDefaultEndpoint),
          .protocol = "openai-responses",
          .model = std::string(kDefaultModel)};
}

Result<std::string> profile_key(std::string_view id) {
  // The built-in id maps to a fixed settings key rather than to itself. Custom keys are the ids
  // themselves, so they share the "personal:" prefix that list_profiles scans.
  if (id == kDefaultProfileId) return std::string("personal_profile");
  // Any id that is neither "personal" nor "personal:" followed by a UUID is answered with
  // "unknown_profile"; "other:x" is one example.
  if (id.starts_with(kCustomPrefix) && parse_uuid(id.substr(kCustomPrefix.size()))) return std::string(id);
  return fail("unknown_profile");
}

std::string credential_service(const Profile& profile) {
  // A custom service joins the id and the endpoint with colons. Id "personal:U" at endpoint E
  // gives "local.quilo.provider:personal:U:E", so editing the endpoint looks up a different
  // service and leaves the old key behind.
  if (profile.id != kDefaultProfileId) return "local.quilo.provider:" + profile.id + ":" + profile.endpoint;
  // The default profile's name predates profiles that can point elsewhere;
  // keys saved under it stay where they are.
  if (profile.endpoint == kDefaultEndpoint) return "quilo-openai-api-key";
  // The built-in profile pointed anywhere else gets a service of its own for each endpoint, so the
  // key stored for the default endpoint is never used there.
  return "local.quilo.personal:" + profile.endpoint;
}

Result<Profile> decode_profile(const Json& object) {
  if (!object.is_object()) return fail("invalid_input", "a profile is an object");
  auto id = string_member(object, "id");
  auto endpoint = string_member(object, "endpoint");
  auto protocol = string_member(object, "protocol");
  auto model = string_member(object, "model");
  if (!id || !endpoint || !protocol || !model) return fail("invalid_input", "a profile field is missing");
  std::string name;
  // Only a missing name falls back to the default. An explicit empty string stays empty here, and
  // validate_profile rejects it later.
  if (auto stored = object.find("name"); stored == object.end()) {
    name = kDefaultProfileName;
  } else if (stored->is_string()) {
    name = stored->get<std::string>();
  } else {
    return fail("invalid_input", "a profile name is text");
  }
  return Profile{.id = std::move(*id),
                 .name = std::move(name),
                 .endpoint = std::move(*endpoint),
                 .protocol = std::move(*protocol),
                 .model = std::move(*model)};
}

// An ordered object, so stored records and replies list their members in this order.
OrderedJson encode_profile(const Profile& profile) {
  OrderedJson json = OrderedJson::object();
  json["id"] = profile.id;
  json["name"] = profile.name;
  json["endpoint"] = profile.endpoint;
  json["protocol"] = profile.protocol;
  json["model"] = profile.model;
  return json;
}

}  // namespace quilo
