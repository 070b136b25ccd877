// SPDX-License-Identifier: MIT
#include "personal/personal_commands.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <future>

#include "personal/secret_service_store.h"
#include "personal/service_choices.h"
#include "support/temp_dir.h"

namespace quilo {
namespace {

// Two custom ids of the "personal:<uuid>" form. No record exists for either until a test saves
// one.
constexpr const char* kId = "personal:0f8fad5b-d9cb-469f-a165-70867728950e";
constexpr const char* kOtherId = "personal:9b2d5c1e-7a3f-4e8b-8c6d-2f1a0e9d8c7b";

// Records each event as "window event". emit_all records the window as "*", so a broadcast shows
// up as "* <name>".
struct RecordingEvents final : EventSink {
  std::vector<std::string> sent;  // "window event"
  Result<void> emit_to(std::string_view window, std::string_view name, const Json&) override {
    sent.push_back(std::string(window) + " " + std::string(name));
    return {};
  }
  Result<void> emit_all(std::string_view name, const Json& payload) override { return emit_to("*", name, payload); }
};

Json profile_json(std::string_view id, std::string_view name, std::string_view endpoint, std::string_view protocol,
                  std::string_view model) {
  return {{"id", id}, {"name", name}, {"endpoint", endpoint}, {"protocol", protocol}, {"model", model}};
}

// The built-in profile as list and get return it when no "personal_profile" record has been
// written.
const Json kDefault =
    profile_json("personal", "使用自己的 API", "https://api.openai.com/v1/responses", "openai-responses", "gpt-6-luna");

// The commands on a real settings store. No case here reaches the secret
// store; those that do run against the real one in personal_keyring_test.
class PersonalCommandsTest : public ::testing::Test {
 protected:
  test::TempDir dir_;
  std::unique_ptr<Store> store_ = std::move(Store::open(dir_.path()).value());
  SystemClock clock_;
  SecretServiceStore secrets_{clock_};
  CurlHttpClient http_;
  RecordingEvents events_;
  WorkerPool blocking_pool_{2};
  WorkerPool async_pool_{2};
  Dispatcher dispatcher_{async_pool_};

  void SetUp() override {
    // Every command is answered through async_pool_, while blocking_pool_ is handed to the secret
    // store's side of the ports.
    bind_personal_commands(dispatcher_, {*store_, http_, {secrets_, blocking_pool_, clock_}}, events_);
  }

  // Same synchronous wrapper as in the keyring test; it defaults to an empty argument object.
  Result<Json> call(std::string_view name, const Json& args = Json::object()) {
    std::promise<Answer> promise;
    dispatcher_.invoke(name, {.body = args.dump()}, [&](Answer a) { promise.set_value(std::move(a)); });
    Answer answer = promise.get_future().get();
    if (answer.status != Answer::Status::ok) return fail(answer.error);
    return std::get<Json>(answer.value);
  }
  // "baseUrl" is sent only when given, so tests can tell a missing flag apart from an explicit
  // false.
  Result<Json> save(const Json& profile, std::optional<bool> base_url = {}) {
    Json args = {{"profile", profile}};
    if (base_url) args["baseUrl"] = *base_url;
    return call("save_personal_profile", args);
  }
};

// Reading the built-in profile must not persist it, so "personal_profile" stays unwritten after
// list and get.
TEST_F(PersonalCommandsTest, FreshInstallationHasOnlyTheDefaultProfile) {
  EXPECT_EQ(call("list_personal_profiles"), Json::array({kDefault}));
  EXPECT_EQ(call("get_personal_profile", {{"profileId", "personal"}}), kDefault);
  for (const char* id : {"personal:abc", kId, "official"}) {
    EXPECT_EQ(call("get_personal_profile", {{"profileId", id}}).error().code, "unknown_profile") << id;
  }
  // "personal:abc" is malformed, kId is well formed but unsaved, and "official" is not a personal
  // profile; all three give unknown_profile.
  EXPECT_EQ(store_->read("personal_profile").value(), std::nullopt);
}

TEST_F(PersonalCommandsTest, SaveStoresTheNormalisedProfileAndAnnouncesIt) {
  auto saved = save(profile_json(kId, "  DeepSeek  ", " https://api.deepseek.example/v1/ ", "openai-chat-completions",
                                 " deepseek-chat "),
                    true);
  Json expected = profile_json(kId, "DeepSeek", "https://api.deepseek.example/v1/chat/completions",
                               "openai-chat-completions", "deepseek-chat");
  EXPECT_EQ(saved, expected);
  EXPECT_EQ(store_->read(kId).value(),
            R"({"id":"personal:0f8fad5b-d9cb-469f-a165-70867728950e","name":"DeepSeek",)"
            R"("endpoint":"https://api.deepseek.example/v1/chat/completions","protocol":"openai-chat-completions",)"
            R"("model":"deepseek-chat"})");
  EXPECT_EQ(call("get_personal_profile", {{"profileId", kId}}), expected);
  EXPECT_EQ(events_.sent, std::vector<std::string>{"* settings-changed"});

  // Saving the built-in profile with a changed model writes the "personal_profile" record that was
  // absent before.
  Json builtin = kDefault;
  builtin["model"] = "gpt-5";
  EXPECT_EQ(save(builtin), builtin);
  EXPECT_TRUE(store_->read("personal_profile").value());
}

// Re-saving "First" after "Second" updates it in place. The list keeps the default first, then the
// custom profiles in the order they were first saved.
TEST_F(PersonalCommandsTest, ListKeepsFirstSaveOrderAcrossUpdates) {
  Json first = profile_json(kId, "First", "https://a.example/v1/messages", "anthropic-messages", "m");
  Json second = profile_json(kOtherId, "Second", "https://g.example/v1beta", "gemini-generate-content", "g");
  ASSERT_TRUE(save(first));
  ASSERT_TRUE(save(second));
  first["name"] = "First, renamed";
  ASSERT_TRUE(save(first));
  EXPECT_EQ(call("list_personal_profiles"), Json::array({kDefault, first, second}));
}

TEST_F(PersonalCommandsTest, RejectedSaveChangesNothing) {
  struct Case {
    Json profile;
    std::string code;
  };
  // One case each for an unknown id, a blank name and a non-HTTPS endpoint. No case may add a
  // profile or emit an event.
  const Case cases[] = {
      {profile_json("personal:nope", "n", "https://a.example", "anthropic-messages", "m"), "unknown_profile"},
      {profile_json(kId, "", "https://a.example", "anthropic-messages", "m"), "invalid_input"},
      {profile_json(kId, "n", "http://a.example", "anthropic-messages", "m"), "invalid_endpoint"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(save(c.profile).error().code, c.code) << c.profile.dump();
  }
  EXPECT_EQ(call("list_personal_profiles"), Json::array({kDefault}));
  EXPECT_TRUE(events_.sent.empty());
}

// A record that parses but lacks fields fails both get and list. An unparsable "personal_profile"
// record makes get and test fail as storage_error instead of falling back to the built-in profile.
TEST_F(PersonalCommandsTest, DamagedRecordsAreStorageErrors) {
  ASSERT_TRUE(store_->write(kId, R"({"id":"x"})"));
  EXPECT_EQ(call("get_personal_profile", {{"profileId", kId}}).error().code, "storage_error");
  EXPECT_EQ(call("list_personal_profiles").error().code, "storage_error");
  ASSERT_TRUE(store_->write("personal_profile", "{"));
  EXPECT_EQ(call("get_personal_profile", {{"profileId", "personal"}}).error().code, "storage_error");
  EXPECT_EQ(call("test_personal_profile", {{"profileId", "personal"}}).error().code, "storage_error");
}

// Each key command checks the profile id against the store before any keyring work, so none of
// them reach the secret store here.
TEST_F(PersonalCommandsTest, KeyCommandsNeedAKnownProfile) {
  EXPECT_EQ(call("store_personal_key", {{"profileId", kId}, {"key", "sk"}}).error().code, "unknown_profile");
  EXPECT_EQ(call("delete_personal_key", {{"profileId", "nope"}}).error().code, "unknown_profile");
  EXPECT_EQ(call("test_personal_profile", {{"profileId", kOtherId}}).error().code, "unknown_profile");
}

// An executable file at `path`.
void write_program(const std::filesystem::path& path, const std::string& script) {
  // The temporary stream is flushed and closed at the end of this statement, before chmod marks
  // the file executable.
  std::ofstream(path) << script;
  chmod(path.c_str(), 0755);
}

// Shows that "apple" is accepted only when the companion program exists, while "official",
// "personal" and saved custom ids are always valid. Ids are case-sensitive, and "personal:" with
// nothing after it, an unsaved id and the empty string give unknown_profile.
TEST_F(PersonalCommandsTest, ServiceChoicesAcceptStoredProfilesAndAvailableServices) {
  ASSERT_TRUE(save(profile_json(kId, "n", "https://a.example/v1/messages", "anthropic-messages", "m")));
  test::TempDir tools;
  write_program(tools.path() / "apertium", "#!/bin/sh\n");
  write_program(tools.path() / "quilo-translation", "#!/bin/sh\n");
  // The first argument names a file that does not exist; apple_available is false for this
  // instance.
  AppleTranslation missing_companion(tools.path() / "missing", tools.path().string(), clock_);
  AppleTranslation installed(tools.path() / "quilo-translation", tools.path().string(), clock_);

  ServiceChoices without_apple(*store_, missing_companion);
  EXPECT_FALSE(without_apple.apple_available());
  EXPECT_EQ(without_apple.validate_service("apple").error().code, "apple_unavailable");
  for (const char* service : {"official", "personal", kId})
    EXPECT_TRUE(without_apple.validate_service(service)) << service;
  for (const char* service : {kOtherId, "personal:", "Official", ""}) {
    EXPECT_EQ(without_apple.validate_service(service).error().code, "unknown_profile") << service;
  }

  ServiceChoices with_apple(*store_, installed);
  EXPECT_TRUE(with_apple.apple_available());
  EXPECT_TRUE(with_apple.validate_service("apple"));
}

}  // namespace
}  // namespace quilo
