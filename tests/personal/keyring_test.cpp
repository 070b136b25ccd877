// SPDX-License-Identifier: MIT
// Keys in a real Secret Service: each case runs inside a D-Bus session of
// its own with an unlocked GNOME keyring and a private HOME (with_keyring).
#include <gtest/gtest.h>

#include <cstdlib>
#include <future>

#include "personal/personal_commands.h"
#include "personal/secret_service_store.h"
#include "support/fake_provider.h"
#include "support/temp_dir.h"

namespace quilo {
namespace {

using namespace std::chrono_literals;

constexpr const char* kId = "personal:0f8fad5b-d9cb-469f-a165-70867728950e";

// Only the presence of the variable is checked; its value is never read.
bool in_keyring_session() { return std::getenv("QUILO_KEYRING_SESSION") != nullptr; }

// GTEST_SKIP returns from the enclosing function. Used in SetUp, it ends SetUp and the test body
// is then skipped too, so the fixture's tests never touch the keyring outside the session.
#define REQUIRE_KEYRING() \
  if (!in_keyring_session()) GTEST_SKIP() << "needs the keyring session of tests/personal/with_keyring"

// Traces one item's whole life against the real keyring. A read of an absent item gives
// missing_key. A second store under the same name overwrites it, and non-ASCII text round-trips. A
// second remove gives keychain_error rather than missing_key. The "quilo-test-other" item outlives
// every change to "quilo-test", which shows that items are kept apart by their service name.
TEST(SecretServiceStore, StoresReadsUpdatesAndRemoves) {
  REQUIRE_KEYRING();
  SystemClock clock;
  SecretServiceStore secrets(clock);
  EXPECT_EQ(secrets.read("quilo-test").error().code, "missing_key");
  ASSERT_TRUE(secrets.store("quilo-test", "sk-first"));
  ASSERT_TRUE(secrets.store("quilo-test-other", "sk-other"));
  EXPECT_EQ(secrets.read("quilo-test"), "sk-first");
  ASSERT_TRUE(secrets.store("quilo-test", "sk-second 密钥"));
  EXPECT_EQ(secrets.read("quilo-test"), "sk-second 密钥");
  ASSERT_TRUE(secrets.remove("quilo-test"));
  EXPECT_EQ(secrets.read("quilo-test").error().code, "missing_key");
  EXPECT_EQ(secrets.remove("quilo-test").error().code, "keychain_error");
  EXPECT_EQ(secrets.read("quilo-test-other"), "sk-other");
}

// Passes every request on to the real client, noting what was asked.
class NotingHttpClient final : public HttpClient {
 public:
  explicit NotingHttpClient(CurlHttpClient client) : client_(std::move(client)) {}
  // Records the timeout before forwarding, so a test can check the timeout the commands chose
  // without changing the request that reaches the real client.
  void start(HttpRequest request, std::stop_token stop, HttpCompletion done) const override {
    timeouts.push_back(request.timeout);
    client_.start(std::move(request), std::move(stop), std::move(done));
  }
  // Mutable because start is const; it holds one entry per request, in the order the requests were
  // sent.
  mutable std::vector<std::chrono::milliseconds> timeouts;

 private:
  CurlHttpClient client_;
};

// The commands and the translation with a real keyring and a fake provider.
class KeyringCommandsTest : public ::testing::Test {
 protected:
  // The provider must be started before ca_file is read. ports_ is assigned here rather than in
  // its initialiser because it refers to blocking_pool_, which is declared after it.
  void SetUp() override {
    REQUIRE_KEYRING();
    ASSERT_TRUE(provider_.start());
    std::filesystem::path ca = provider_.ca_file();
    // The one-element span {&ca, 1} adds the fake provider's certificate, so HTTPS to the loopback
    // fake is trusted.
    http_ = std::make_unique<NotingHttpClient>(std::move(CurlHttpClient::with_extra_ca({&ca, 1}).value()));
    ports_ = std::make_unique<PersonalPorts>(PersonalPorts{*store_, *http_, {secrets_, blocking_pool_, clock_}});
    bind_personal_commands(dispatcher_, *ports_, events_);
  }

  // invoke answers on the dispatcher's pool. Blocking on the promise keeps the by-reference
  // capture valid, and it makes each call synchronous for the test. Any non-ok answer becomes a
  // failed Result carrying the answer's error.
  Result<Json> call(std::string_view name, const Json& args) {
    std::promise<Answer> promise;
    dispatcher_.invoke(name, {.body = args.dump()}, [&](Answer a) { promise.set_value(std::move(a)); });
    Answer answer = promise.get_future().get();
    if (answer.status != Answer::Status::ok) return fail(answer.error);
    return std::get<Json>(answer.value);
  }
  Json profile() const {
    return {{"id", kId},
            {"name", "Claude"},
            {"endpoint", provider_.endpoint()},
            {"protocol", "anthropic-messages"},
            {"model", "claude"}};
  }
  // The service name under which the commands should file kId's key. It has the same
  // "local.quilo.provider:<id>:<endpoint>" form that credential_service produces in profile_test.
  std::string service() const { return "local.quilo.provider:" + std::string(kId) + ":" + provider_.endpoint(); }

  // Discards every event, since these tests check only keys and requests.
  struct NoEvents final : EventSink {
    Result<void> emit_to(std::string_view, std::string_view, const Json&) override { return {}; }
    Result<void> emit_all(std::string_view, const Json&) override { return {}; }
  };

  test::FakeProvider provider_{"anthropic-messages"};
  test::TempDir dir_;
  // Declared after dir_ so that the directory exists before the store opens in it.
  std::unique_ptr<Store> store_ = std::move(Store::open(dir_.path()).value());
  SystemClock clock_;
  SecretServiceStore secrets_{clock_};
  std::unique_ptr<NotingHttpClient> http_;
  NoEvents events_;
  std::unique_ptr<PersonalPorts> ports_;
  WorkerPool blocking_pool_{2};
  WorkerPool async_pool_{2};
  // Declared after async_pool_, which it is built on, so that pool is already constructed.
  Dispatcher dispatcher_{async_pool_};
};

TEST_F(KeyringCommandsTest, SaveWithAKeyStoresItTrimmedForThatEndpoint) {
  // The key " \ttest-key\n" is saved as "test-key". The fake only accepts "test-key", so the later
  // test request succeeds only because of that trimming.
  ASSERT_TRUE(call("save_personal_profile", {{"profile", profile()}, {"key", " \ttest-key\n"}}));
  EXPECT_EQ(secrets_.read(service()), "test-key");
  EXPECT_EQ(call("test_personal_profile", {{"profileId", kId}}), Json());
  auto received = provider_.received();
  ASSERT_EQ(received.size(), 1u);
  EXPECT_EQ(received[0].headers["x-api-key"], "test-key");
  // Exactly one request went out, with the 40 second timeout chosen by test_personal_profile.
  EXPECT_EQ(http_->timeouts, std::vector<std::chrono::milliseconds>{40s});

  // A blank key is refused and the profile is not saved again.
  Json renamed = profile();
  renamed["name"] = "Renamed";
  // U+3000, an ideographic space, counts as blank, so a key made only of it and ASCII spaces is
  // refused before the profile is written.
  EXPECT_EQ(call("save_personal_profile", {{"profile", renamed}, {"key", " \u3000 "}}).error().code, "missing_key");
  EXPECT_EQ(call("get_personal_profile", {{"profileId", kId}}).value()["name"], "Claude");
}

TEST_F(KeyringCommandsTest, KeyCommandsAndTheTranslationAgree) {
  ASSERT_TRUE(call("save_personal_profile", {{"profile", profile()}}));
  // With no key stored, the test is refused as missing_key and no request reaches the provider.
  EXPECT_EQ(call("test_personal_profile", {{"profileId", kId}}).error().code, "missing_key");
  EXPECT_TRUE(provider_.received().empty());

  EXPECT_EQ(call("store_personal_key", {{"profileId", kId}, {"key", "  "}}).error().code, "missing_key");
  // Stored as "wrong-key" after trimming. The fake rejects it, so the next test maps the
  // provider's refusal to invalid_key.
  ASSERT_TRUE(call("store_personal_key", {{"profileId", kId}, {"key", " wrong-key "}}));
  EXPECT_EQ(call("test_personal_profile", {{"profileId", kId}}).error().code, "invalid_key");
  ASSERT_TRUE(call("store_personal_key", {{"profileId", kId}, {"key", "test-key"}}));
  EXPECT_EQ(translate_with_profile(*ports_, kId, "Hello", "en", "es"), test::FakeProvider::translation_of("Hello"));

  ASSERT_TRUE(call("delete_personal_key", {{"profileId", kId}}));
  // As in the store test, deleting an item that is already gone reports keychain_error.
  EXPECT_EQ(call("delete_personal_key", {{"profileId", kId}}).error().code, "keychain_error");
  EXPECT_EQ(translate_with_profile(*ports_, kId, "Hello", "en", "es").error().code, "missing_key");
}

TEST_F(KeyringCommandsTest, AnEndpointChangeNeedsTheKeyAgain) {
  ASSERT_TRUE(call("save_personal_profile", {{"profile", profile()}, {"key", "test-key"}}));
  Json moved = profile();
  // Only a trailing slash differs, but that gives a different endpoint string and so a different
  // credential service name; the key stored for the old endpoint is no longer found.
  moved["endpoint"] = provider_.endpoint() + "/";
  ASSERT_TRUE(call("save_personal_profile", {{"profile", moved}}));
  EXPECT_EQ(call("test_personal_profile", {{"profileId", kId}}).error().code, "missing_key");
  EXPECT_EQ(secrets_.read(service()), "test-key");  // the old item stays
}

}  // namespace
}  // namespace quilo
