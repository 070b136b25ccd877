// SPDX-License-Identifier: MIT
#include "personal/profile.h"

#include <gtest/gtest.h>

#include "personal/profile_validation.h"

namespace quilo {
namespace {

// The UUID part of a custom id; custom_id prefixes it with "personal:".
constexpr const char* kUuid = "0f8fad5b-d9cb-469f-a165-70867728950e";

std::string custom_id() { return std::string("personal:") + kUuid; }

// "personal" maps to the setting "personal_profile", and a valid custom id is its own setting key.
// The rejected ids include case changes, an empty or non-UUID suffix, a trailing space, a missing
// colon, the setting name itself and "official".
TEST(ProfileKey, NamesTheSettingOfEveryValidId) {
  EXPECT_EQ(profile_key("personal"), "personal_profile");
  EXPECT_EQ(profile_key(custom_id()), custom_id());
  for (std::string_view bad :
       {"", "Personal", "personal:", "personal:abc", "personal_profile", "official",
        "personal:0f8fad5b-d9cb-469f-a165-70867728950e ", "personal0f8fad5b-d9cb-469f-a165-70867728950e"}) {
    auto key = profile_key(bad);
    ASSERT_FALSE(key) << bad;
    EXPECT_EQ(key.error().code, "unknown_profile") << bad;
  }
}

// Three naming schemes. The built-in profile on its default endpoint uses a fixed name. The
// built-in profile elsewhere uses "local.quilo.personal:<endpoint>". A custom profile uses
// "local.quilo.provider:<id>:<endpoint>".
TEST(CredentialService, DependsOnIdAndEndpoint) {
  Profile profile = default_profile();
  EXPECT_EQ(credential_service(profile), "quilo-openai-api-key");
  profile.endpoint = "https://proxy.example/v1/responses";
  EXPECT_EQ(credential_service(profile), "local.quilo.personal:https://proxy.example/v1/responses");
  profile.id = custom_id();
  EXPECT_EQ(credential_service(profile), "local.quilo.provider:" + custom_id() + ":https://proxy.example/v1/responses");
  // A custom profile on the default endpoint still has a key of its own.
  profile.endpoint = std::string(kDefaultEndpoint);
  // Even on kDefaultEndpoint, the id in the name keeps a custom profile's key apart from the
  // built-in "quilo-openai-api-key".
  EXPECT_EQ(credential_service(profile), "local.quilo.provider:" + custom_id() + ":" + std::string(kDefaultEndpoint));
}

TEST(ProfileJson, ReadsStoredRecordsAndWritesTheFixedOrder) {
  // The input lists its keys out of order and has no "name"; decoding fills in
  // kDefaultProfileName.
  Profile read = decode_profile(Json::parse(R"({"model":"m","protocol":"p","endpoint":"e","id":"personal"})")).value();
  EXPECT_EQ(read.name, kDefaultProfileName);  // records from before names existed
  // Encoding writes keys in the fixed order id, name, endpoint, protocol, model, whatever order
  // they were read in.
  EXPECT_EQ(dump_json(encode_profile(read)),
            R"({"id":"personal","name":"使用自己的 API","endpoint":"e","protocol":"p","model":"m"})");
  // Rejected: a non-object, a missing model, a non-string name and a non-string id. A missing name
  // is tolerated, but a wrongly typed one is not.
  for (const char* bad : {R"([])", R"({"id":"personal","endpoint":"e","protocol":"p"})",
                          R"({"id":"personal","name":3,"endpoint":"e","protocol":"p","model":"m"})",
                          R"({"id":1,"endpoint":"e","protocol":"p","model":"m"})"}) {
    EXPECT_FALSE(decode_profile(Json::parse(bad))) << bad;
  }
}

// Builds a profile with the custom id; tests vary only the protocol, endpoint, model and name.
Profile profile(std::string protocol, std::string endpoint, std::string model = "model-1", std::string name = "Mine") {
  return {.id = custom_id(),
          .name = std::move(name),
          .endpoint = std::move(endpoint),
          .protocol = std::move(protocol),
          .model = std::move(model)};
}

TEST(ValidateProfile, NormalisesWhatItAccepts) {
  struct Case {
    std::string_view what;
    Profile in;
    bool base_url;
    Profile out;
  };
  // "译" is 3 bytes in UTF-8, so 80 copies make 240 bytes. Accepting it shows the name limit counts
  // characters, not bytes; 81 copies are rejected in the next test.
  const std::string name80 = [] {
    std::string s;
    for (int i = 0; i < 80; ++i) s += "译";  // 240 bytes, 80 characters
    return s;
  }();
  const Case cases[] = {
      {"trimmed fields", profile("openai-responses", "  https://api.example/v1/responses\n", " gpt \t", "\u3000 Mine "),
       false, profile("openai-responses", "https://api.example/v1/responses", "gpt", "Mine")},
      {"80 characters of 3 bytes each", profile("anthropic-messages", "https://a.example/v1/messages", "m", name80),
       false, profile("anthropic-messages", "https://a.example/v1/messages", "m", name80)},
      {"200-byte model", profile("anthropic-messages", "https://a.example/v1/messages", std::string(200, 'm')), false,
       profile("anthropic-messages", "https://a.example/v1/messages", std::string(200, 'm'))},
      {"base URL with a trailing slash", profile("openai-chat-completions", "https://api.deepseek.example/v1/"), true,
       profile("openai-chat-completions", "https://api.deepseek.example/v1/chat/completions")},
      {"base URL that is already the full address",
       profile("openai-chat-completions", "https://h.example/chat/completions//"), true,
       profile("openai-chat-completions", "https://h.example/chat/completions")},
      {"full address without the flag", profile("openai-chat-completions", "https://h.example/v4/"), false,
       profile("openai-chat-completions", "https://h.example/v4/")},
      {"flag ignored for other protocols", profile("openai-responses", "https://h.example/v1/"), true,
       profile("openai-responses", "https://h.example/v1/")},
      {"Gemini model prefix",
       profile("gemini-generate-content", "https://g.example/v1beta", "models/gemini-2.5-flash_x"), false,
       profile("gemini-generate-content", "https://g.example/v1beta", "gemini-2.5-flash_x")},
      {"host and port", profile("openai-responses", "https://127.0.0.1:8443/v1/responses"), false,
       profile("openai-responses", "https://127.0.0.1:8443/v1/responses")},
  };
  for (const Case& c : cases) {
    auto validated = validate_profile(c.in, c.base_url);
    ASSERT_TRUE(validated) << c.what << ": " << validated.error().code;
    EXPECT_EQ(*validated, c.out) << c.what;
  }
  // The built-in profile is already normal, so validating it changes nothing.
  Profile builtin = default_profile();
  EXPECT_EQ(validate_profile(builtin, false), builtin);
}

// Each case has several faults where the order matters. The id is checked first, then name, model
// and protocol (invalid_input), then the endpoint, and last the Gemini model's form.
TEST(ValidateProfile, RejectsInTheDocumentedOrder) {
  struct Case {
    std::string_view what;
    Profile in;
    std::string code;
    bool base_url = false;
  };
  const std::string https = "https://api.example/v1/messages";
  const std::string name81 = [] {
    std::string s;
    for (int i = 0; i < 81; ++i) s += "译";
    return s;
  }();
  // An http endpoint, an empty model and an empty name are all wrong here, yet the result is
  // unknown_profile because the id is checked first.
  Profile unknown_id = profile("anthropic-messages", "http://x", "", "");
  unknown_id.id = "personal:nope";
  const Case cases[] = {
      {"unknown id before anything else", unknown_id, "unknown_profile"},
      {"81 characters", profile("anthropic-messages", https, "m", name81), "invalid_input"},
      {"blank name", profile("anthropic-messages", https, "m", " \u3000 "), "invalid_input"},
      {"blank model", profile("anthropic-messages", https, "  "), "invalid_input"},
      {"201-byte model", profile("anthropic-messages", https, std::string(201, 'm')), "invalid_input"},
      {"protocol names are case-sensitive", profile("Anthropic-Messages", https), "invalid_input"},
      {"bad name before bad endpoint", profile("anthropic-messages", "http://x", "m", ""), "invalid_input"},
      {"http", profile("anthropic-messages", "http://api.example/v1/messages"), "invalid_endpoint"},
      {"user name", profile("anthropic-messages", "https://me@api.example/v1/messages"), "invalid_endpoint"},
      {"user and password", profile("anthropic-messages", "https://me:pw@api.example/v1"), "invalid_endpoint"},
      {"query", profile("anthropic-messages", "https://api.example/v1/messages?key=1"), "invalid_endpoint"},
      {"empty query", profile("anthropic-messages", "https://api.example/v1/messages?"), "invalid_endpoint"},
      {"fragment", profile("anthropic-messages", "https://api.example/v1/messages#top"), "invalid_endpoint"},
      {"no host", profile("anthropic-messages", "https://"), "invalid_endpoint"},
      {"port without a host", profile("anthropic-messages", "https://:443/v1/messages"), "invalid_endpoint"},
      {"not a URL", profile("anthropic-messages", "api.example/v1/messages"), "invalid_endpoint"},
      {"space inside", profile("anthropic-messages", "https://api.example/v1/ messages"), "invalid_endpoint"},
      {"line break inside", profile("anthropic-messages", "https://api.example/v1\r\nX-Evil: 1"), "invalid_endpoint"},
      {"2049 bytes", profile("anthropic-messages", "https://api.example/" + std::string(2029, 'a')),
       "invalid_endpoint"},
      {"base URL that turns into http", profile("openai-chat-completions", "http://h.example/v1/"), "invalid_endpoint",
       true},
      {"bad endpoint before bad Gemini model", profile("gemini-generate-content", "http://g", "a b"),
       "invalid_endpoint"},
      {"Gemini prefix alone", profile("gemini-generate-content", "https://g.example/v1beta", "models/"),
       "invalid_input"},
      {"Gemini model with a space", profile("gemini-generate-content", "https://g.example/v1beta", "gemini pro"),
       "invalid_input"},
      {"Gemini model with a slash", profile("gemini-generate-content", "https://g.example/v1beta", "a/../b"),
       "invalid_input"},
      {"Gemini model with a colon", profile("gemini-generate-content", "https://g.example/v1beta", "m:stream"),
       "invalid_input"},
  };
  for (const Case& c : cases) {
    auto validated = validate_profile(c.in, c.base_url);
    ASSERT_FALSE(validated) << c.what;
    EXPECT_EQ(validated.error().code, c.code) << c.what;
  }
  // 2048 bytes exactly still pass.
  EXPECT_TRUE(validate_profile(profile("anthropic-messages", "https://api.example/" + std::string(2028, 'a')), false));
}

}  // namespace
}  // namespace quilo
