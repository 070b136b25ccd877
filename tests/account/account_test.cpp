// SPDX-License-Identifier: MIT
#include "account/account.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <functional>
#include <future>
#include <thread>

#include "account/session_key.h"
#include "core/base64.h"
#include "support/fake_gateway.h"
#include "support/padded_json.h"
#include "support/temp_dir.h"

namespace quilo {
namespace {

// Counts events by name only: emit_to drops its window and payload and records through emit_all,
// so a targeted event counts like a broadcast. The mutex lets the asynchronous test record from
// another thread.
struct RecordingEvents final : EventSink {
  std::mutex mutex;
  std::vector<std::string> names;
  Result<void> emit_to(std::string_view, std::string_view name, const Json&) override { return emit_all(name, {}); }
  Result<void> emit_all(std::string_view name, const Json&) override {
    std::lock_guard lock(mutex);
    names.emplace_back(name);
    return {};
  }
  std::size_t count(std::string_view name) {
    std::lock_guard lock(mutex);
    return std::ranges::count(names, name);
  }
};

// Member order matters: dir_ must exist before store_ is opened in it, and account_, declared
// last, is destroyed before the gateway, events and store it was built with.
class AccountTest : public ::testing::Test {
 protected:
  test::FakeGateway fake_;
  test::TempDir dir_;
  std::unique_ptr<Store> store_ = std::move(Store::open(dir_.path()).value());
  RecordingEvents events_;
  std::unique_ptr<CurlHttpClient> http_;
  std::unique_ptr<Gateway> gateway_;
  std::unique_ptr<Account> account_;

  void SetUp() override {
    ASSERT_TRUE(fake_.start());
    std::filesystem::path ca = fake_.ca_file();
    // The client trusts the fake gateway's own certificate authority, so the fake's TLS answers
    // are accepted.
    http_ = std::make_unique<CurlHttpClient>(CurlHttpClient::with_extra_ca({&ca, 1}).value());
    use_gateway(fake_.base_url());
  }
  // Points the account at `base_url`, as a program built for another gateway would.
  void use_gateway(const std::string& base_url, std::chrono::milliseconds timeout = std::chrono::seconds(16)) {
    // The old account goes first, while the gateway it was built on still exists; only then is the
    // gateway replaced.
    account_.reset();
    gateway_ = std::make_unique<Gateway>(*http_, base_url, timeout);
    account_ = std::make_unique<Account>(*store_, *gateway_, events_, dir_.path());
  }
  Json sign_in(const std::string& email = "user@example.com") {
    Json challenge = account_->request_code(email).value();
    // A full sign-in: the challenge id from request_code plus the fake's fixed code.
    return account_->verify_code(challenge["challengeId"].get<std::string>(), test::FakeGateway::kCode).value();
  }
  std::optional<std::string> stored(std::string_view key) { return store_->read(key).value(); }
  SessionContext context() { return session_context(*store_).value(); }
  std::vector<std::string> paths_received() {
    std::vector<std::string> paths;
    for (const auto& r : fake_.received()) paths.push_back(r.method + " " + r.path);
    return paths;
  }
};

TEST_F(AccountTest, SignInStoresTheTokenEncryptedWithItsOwner) {
  Json answer = sign_in();
  std::string user_id = fake_.user_id_for("user@example.com");
  EXPECT_EQ(answer, (Json{{"userId", user_id}, {"expiresAt", "2027-01-01T00:00:00Z"}}));
  EXPECT_EQ(stored("official_session_owner_v1"), "account:" + user_id);
  std::string session = stored("official_session_v1").value();
  EXPECT_EQ(session.find("account-"), std::string::npos);  // never in the clear
  // Decoded, the sealed session is at least 28 bytes; the 27-byte blob in the next test is one
  // short of that.
  EXPECT_GE(base64_decode(session).value().size(), 28u);
  EXPECT_EQ(events_.count("account-changed"), 1u);
  // The stored token is the one the gateway handed out.
  std::string token = account_->token_for_context(context()).value();
  EXPECT_TRUE(fake_.session_open(token));
  EXPECT_EQ(store_->locked([](sqlite3* db) { return SessionOwners().current_owner(db); }).value(),
            "account:" + user_id);

  struct stat key_file;
  ASSERT_EQ(::stat((dir_.path() / kSessionKeyFile).c_str(), &key_file), 0);
  // Only the owner may read or write the key file.
  EXPECT_EQ(key_file.st_mode & 0777, 0600u);
}

TEST_F(AccountTest, UnreadableSessionsAreExpired) {
  sign_in();
  std::string good = stored("official_session_v1").value();
  auto token_with_session = [&](std::string session) {
    return account_->token_for_context({.session = std::move(session)});
  };
  // Three unreadable forms: not base64 at all, one byte too short, and long enough but not a
  // sealed session; each is an expired session, not a storage error.
  for (const std::string& bad : {std::string("***not base64***"), base64_encode(std::string(27, 'x')),
                                 base64_encode(std::string(40, 'x'))}) {
    EXPECT_EQ(token_with_session(bad).error().code, "session_expired") << bad;
  }
  // Sealed for another gateway: the base URL is bound to the token.
  use_gateway("https://localhost:" + std::to_string(std::stoi(fake_.base_url().substr(18))) + "/v1");
  EXPECT_EQ(token_with_session(good).error().code, "session_expired");
  // Back on the original gateway the same stored session opens again, so only the base URL made
  // the difference.
  use_gateway(fake_.base_url());
  EXPECT_TRUE(token_with_session(good));
  // Another key, and then no key at all.
  std::ofstream(dir_.path() / kSessionKeyFile, std::ios::binary | std::ios::trunc) << std::string(32, 'k');
  // A well-formed key other than the one the session was sealed with, and then a missing key, both
  // leave the session unreadable and so expired.
  EXPECT_EQ(token_with_session(good).error().code, "session_expired");
  std::filesystem::remove(dir_.path() / kSessionKeyFile);
  EXPECT_EQ(token_with_session(good).error().code, "session_expired");
  std::ofstream(dir_.path() / kSessionKeyFile, std::ios::binary) << "not ours";
  // A key file that is present but is no valid key is a storage error instead, as the SessionKey
  // tests show for each such shape.
  EXPECT_EQ(token_with_session(good).error().code, "storage_error");
}

TEST_F(AccountTest, VerifyWithoutUserIdEndsTheNewSessionAndStoresNothing) {
  Json challenge = account_->request_code("a@example.com").value();
  // A successful answer that lacks the user id cannot be stored as a session.
  fake_.script("POST", "/auth/sessions", {200, R"({"sessionToken":"orphan","expiresAt":"x"})"});
  auto verified = account_->verify_code(challenge["challengeId"].get<std::string>(), test::FakeGateway::kCode);
  EXPECT_EQ(verified.error().code, "session_expired");
  auto received = fake_.received();
  ASSERT_FALSE(received.empty());
  // The token the gateway did hand out is ended at once, so no unowned session stays open there.
  EXPECT_EQ(received.back().method + " " + received.back().path, "DELETE /auth/session");
  EXPECT_EQ(received.back().authorization, "Bearer orphan");
  EXPECT_EQ(stored("official_session_v1"), std::nullopt);
  EXPECT_EQ(events_.count("account-changed"), 0u);

  // The opposite gap, a user id without a session token, is expired too, while an unknown
  // challenge is the gateway's invalid_code.
  fake_.script("POST", "/auth/sessions", {200, R"({"userId":"u"})"});
  EXPECT_EQ(account_->verify_code("c", "1").error().code, "session_expired");
  EXPECT_EQ(account_->verify_code("unknown", "000000").error().code, "invalid_code");
}

TEST_F(AccountTest, LogoutClearsTheSessionAndRotatesTheGuestEpoch) {
  // Signing out while signed out is an error and announces nothing.
  EXPECT_EQ(account_->logout().error().code, "signed_out");
  EXPECT_EQ(events_.count("account-changed"), 0u);

  std::set<std::string> epochs;
  for (int round = 0; round < 2; ++round) {
    sign_in();
    std::string token = account_->token_for_context(context()).value();
    ASSERT_TRUE(account_->logout());
    EXPECT_FALSE(fake_.session_open(token));
    SessionContext after = context();
    EXPECT_EQ(after.session, std::nullopt);
    EXPECT_EQ(after.owner, std::nullopt);
    ASSERT_TRUE(after.guest_epoch);
    // Every sign-out leaves a new guest epoch; the set holding two entries shows the rounds did
    // not share one.
    epochs.insert(*after.guest_epoch);
  }
  EXPECT_EQ(epochs.size(), 2u);
  // One event for each sign-in and one for each sign-out over the two rounds.
  EXPECT_EQ(events_.count("account-changed"), 4u);
}

TEST_F(AccountTest, LogoutWhenTheGatewayForgotTheSessionStillSignsOut) {
  sign_in();
  // The gateway already treats the session as ended; logging out still succeeds and clears it
  // locally.
  fake_.script("DELETE", "/auth/session", {401, R"({"code":"session_expired"})"});
  ASSERT_TRUE(account_->logout());
  EXPECT_EQ(context().session, std::nullopt);
}

TEST_F(AccountTest, LogoutWithTheGatewayUnreachableKeepsTheSession) {
  sign_in();
  SessionContext before = context();
  fake_.stop();
  // When the gateway cannot be reached the error is reported and the session and its owner stay
  // stored, so a session still open on the gateway is not forgotten.
  EXPECT_EQ(account_->logout().error().code, "gateway_unavailable");
  EXPECT_EQ(context().session, before.session);
  EXPECT_EQ(context().owner, before.owner);
}

TEST_F(AccountTest, LogoutOfASessionThatNoLongerOpensForgetsItLocally) {
  sign_in();
  // Without the key the stored session cannot be opened, so there is no token to end remotely.
  std::filesystem::remove(dir_.path() / kSessionKeyFile);
  std::size_t sent = fake_.received().size();
  ASSERT_TRUE(account_->logout());
  EXPECT_EQ(context().session, std::nullopt);
  EXPECT_EQ(fake_.received().size(), sent);  // nothing to end on the gateway
}

TEST_F(AccountTest, DeviceIdsSurviveRestarts) {
  std::string device = account_->installation_id("device_id").value();
  std::string guest = account_->installation_id("guest_device_id").value();
  EXPECT_NE(device, guest);
  // A fresh store over the same folder and a fresh account stand in for a restart.
  store_ = std::move(Store::open(dir_.path()).value());
  use_gateway(fake_.base_url());
  EXPECT_EQ(account_->installation_id("device_id").value(), device);
  account_->request_code("x@example.com").value();
  // Requesting a code sends the persistent device id, not the guest one.
  EXPECT_EQ(fake_.received().back().body["deviceId"], device);
}

TEST_F(AccountTest, GuestTokensAreFetchedPerRequest) {
  std::string first = account_->token_for_context({}).value();
  std::string second = account_->token_for_context({}).value();
  // Guest tokens are not cached: each call asks the gateway again, under the guest device id.
  EXPECT_NE(first, second);
  EXPECT_EQ(fake_.received().back().body["deviceId"], stored("guest_device_id").value());

  // A missing route and a token that is not a string are both guest_unavailable; a gateway code
  // such as rate_limited is passed through.
  fake_.script("POST", "/auth/guests", {404, R"({"code":"not_found"})"});
  EXPECT_EQ(account_->token_for_context({}).error().code, "guest_unavailable");
  fake_.script("POST", "/auth/guests", {200, R"({"sessionToken": 5})"});
  EXPECT_EQ(account_->token_for_context({}).error().code, "guest_unavailable");
  fake_.script("POST", "/auth/guests", {429, R"({"code":"rate_limited"})"});
  EXPECT_EQ(account_->token_for_context({}).error().code, "rate_limited");
}

TEST_F(AccountTest, QuotaConfirmsAnUnconfirmedOwnerFirst) {
  sign_in();
  // Dropping the owner row leaves a session whose owner is not yet confirmed.
  ASSERT_TRUE(store_->locked([](sqlite3* db) {
    return execute(db, "DELETE FROM settings WHERE name='official_session_owner_v1'");
  }));
  std::size_t changes = events_.count("account-changed");
  // get_quota first asks GET /account to learn and store the owner, announcing the change once,
  // and only then asks for the quota.
  Json quota = account_->get_quota().value();
  EXPECT_EQ(quota["guest"], false);
  EXPECT_EQ(stored("official_session_owner_v1"), "account:" + fake_.user_id_for("user@example.com"));
  EXPECT_EQ(events_.count("account-changed"), changes + 1);
  auto paths = paths_received();
  ASSERT_GE(paths.size(), 2u);
  EXPECT_EQ(paths[paths.size() - 2], "GET /account");
  EXPECT_EQ(paths.back(), "GET /quota");

  // Already confirmed: no second look at the account, no event.
  ASSERT_TRUE(account_->get_quota());
  EXPECT_EQ(paths_received().back(), "GET /quota");
  // The last two requests are both quota calls, so no /account request came between them.
  EXPECT_EQ(paths_received()[paths_received().size() - 2], "GET /quota");
  EXPECT_EQ(events_.count("account-changed"), changes + 1);
}

TEST_F(AccountTest, AccountAnswerWithAForeignUserIdIsExpired) {
  sign_in();
  // A user id that is not a UUID cannot become an account owner, so the session counts as expired,
  // by the rule account_owner shows below.
  fake_.script("GET", "/account", {200, R"({"userId":"not-a-uuid"})"});
  EXPECT_EQ(account_->get_account().error().code, "session_expired");
}

TEST_F(AccountTest, SessionChangingDuringACallIsAccountChanged) {
  // The fake holds its answer for 400 ms, the window in which the test changes the stored session
  // context.
  fake_.script("GET", "/account", {200, R"({"guest":true})", std::chrono::milliseconds(400)});
  auto pending = std::async(std::launch::async, [&] { return account_->get_account(); });
  // Once the gateway has the request, sign-out elsewhere moves the guest epoch.
  auto arrived = [&] { return std::ranges::count(paths_received(), std::string("GET /account")) > 0; };
  while (!arrived()) std::this_thread::yield();
  ASSERT_TRUE(store_->write("official_guest_epoch_v1", "another-epoch"));
  // The answer arrives after the context changed, so the call reports account_changed in place of
  // the guest account.
  EXPECT_EQ(pending.get().error().code, "account_changed");
}

TEST_F(AccountTest, FeedbackNeedsASignedInAccount) {
  EXPECT_EQ(account_->submit_feedback("hi").error().code, "login_required");
  EXPECT_TRUE(fake_.received().empty());
  sign_in();
  ASSERT_TRUE(account_->submit_feedback("界面很好"));
  auto last = fake_.received().back();
  EXPECT_EQ(last.method + " " + last.path, "POST /feedback");
  // The message reaches the gateway unchanged, non-ASCII text included.
  EXPECT_EQ(last.body, (Json{{"message", "界面很好"}}));
}

TEST_F(AccountTest, GatewayAnswersMapToResultsAndCodes) {
  struct Case {
    test::FakeGateway::Answer answer;
    std::optional<Json> value;
    std::string error;
  };
  // A JSON body padded to exactly default_max_body bytes is still accepted; the case one byte
  // longer is refused.
  const std::string at_limit = test::padded_json(R"({"a":1})", default_max_body);
  for (const Case& c : {
           // A 204 with no body is null and 2xx bodies are parsed; a body that is not JSON, a
           // non-string code, a text error page or a redirect is gateway_unavailable, while a
           // string code such as daily_limit is passed through.
           Case{{204, ""}, Json(), ""},
           Case{{200, R"({"a":1})"}, Json{{"a", 1}}, ""},
           Case{{201, "[]"}, Json::array(), ""},
           Case{{200, "<html>"}, std::nullopt, "gateway_unavailable"},
           Case{{429, R"({"code":"daily_limit"})"}, std::nullopt, "daily_limit"},
           Case{{500, R"({"code":7})"}, std::nullopt, "gateway_unavailable"},
           Case{{502, "Bad Gateway"}, std::nullopt, "gateway_unavailable"},
           Case{{302, "{}"}, std::nullopt, "gateway_unavailable"},
           Case{{200, at_limit}, Json::parse(at_limit), ""},
           Case{{200, test::padded_json(R"({"a":1})", default_max_body + 1)}, std::nullopt, "gateway_unavailable"},
       }) {
    fake_.script("POST", "/translations", c.answer);
    auto result = gateway_->call({.method = "POST", .path = "/translations", .token = "t", .body = Json::object(),
                                  .idempotency_key = "key-1"});
    if (c.value) {
      ASSERT_TRUE(result) << c.answer.body.substr(0, 80) << " " << result.error().code;
      EXPECT_EQ(*result, *c.value);
    } else {
      ASSERT_FALSE(result) << c.answer.body.substr(0, 80);
      EXPECT_EQ(result.error().code, c.error) << c.answer.body.substr(0, 80);
    }
    // Every call carries the bearer token and idempotency key it was given, whatever the answer.
    auto sent = fake_.received().back();
    EXPECT_EQ(sent.authorization, "Bearer t");
    EXPECT_EQ(sent.idempotency_key, "key-1");
  }
  // A 200 ms timeout against an answer held back 1500 ms yields "timeout", not
  // gateway_unavailable.
  use_gateway(fake_.base_url(), std::chrono::milliseconds(200));
  fake_.script("GET", "/quota", {200, "{}", std::chrono::milliseconds(1500)});
  EXPECT_EQ(gateway_->call({.method = "GET", .path = "/quota"}).error().code, "timeout");
}

TEST(SessionKey, ConcurrentFirstSignInsAgreeOnOneKey) {
  test::TempDir dir;
  std::vector<std::string> keys(8);
  {
    std::vector<std::jthread> writers;
    // Eight threads race to create the key; the jthreads join when the block ends, before the
    // checks run.
    for (auto& key : keys) writers.emplace_back([&] { key = session_key_for_saving(dir.path()).value(); });
  }
  for (const auto& key : keys) EXPECT_EQ(key, keys[0]);
  EXPECT_EQ(read_session_key(dir.path()).value(), keys[0]);
  // No temporary files are left behind.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);
}

TEST(SessionKey, OnlyAPrivatePlainFileOfExactly32BytesIsAKey) {
  test::TempDir dir;
  const auto file = dir.path() / kSessionKeyFile;
  const auto elsewhere = dir.path() / "elsewhere.key";
  // Recreates the file with the given bytes and mode, removing any earlier one first.
  auto write = [](const std::filesystem::path& path, std::string_view bytes, mode_t mode) {
    std::filesystem::remove(path);
    std::ofstream(path, std::ios::binary) << bytes;
    ::chmod(path.c_str(), mode);
  };
  const std::string key(32, 'k');
  struct Case {
    std::string_view what;
    std::function<void()> make;
  };
  for (const Case& c : {
           // Each shape is refused by both reading and saving: permissions beyond the owner, any
           // length other than 32 bytes, a symbolic link even to a good key, and a folder.
           Case{"readable by others", [&] { write(file, key, 0644); }},
           Case{"writable by the group", [&] { write(file, key, 0620); }},
           Case{"too short", [&] { write(file, "short", 0600); }},
           Case{"too long", [&] { write(file, key + "k", 0600); }},
           Case{"a link to a good key",
            [&] {
              write(elsewhere, key, 0600);
              std::filesystem::create_symlink(elsewhere, file);
            }},
           Case{"a folder", [&] { std::filesystem::create_directory(file); }},
       }) {
    c.make();
    EXPECT_EQ(read_session_key(dir.path()).error().code, "storage_error") << c.what;
    EXPECT_EQ(session_key_for_saving(dir.path()).error().code, "storage_error") << c.what;
    // remove_all also clears the folder case, and for the link it removes only the link, leaving
    // elsewhere.key.
    std::filesystem::remove_all(file);
  }
  write(file, key, 0600);
  EXPECT_EQ(read_session_key(dir.path()).value(), key);
}

TEST(SessionContexts, SameSessionIgnoresTheOwner) {
  SessionContext a{"s", "account:1", "e"};
  // same_session compares session and guest epoch but not owner.
  EXPECT_TRUE(same_session(a, {"s", std::nullopt, "e"}));
  EXPECT_FALSE(same_session(a, {"s", "account:1", "f"}));
  EXPECT_FALSE(same_session(a, {std::nullopt, "account:1", "e"}));
  EXPECT_TRUE(same_session({}, {}));
  // No session at all belongs to "local"; a session without a confirmed owner has none; otherwise
  // the owner is the stored one.
  EXPECT_EQ(context_owner({}), "local");
  EXPECT_EQ(context_owner({"s", std::nullopt, std::nullopt}), std::nullopt);
  EXPECT_EQ(context_owner(a), "account:1");
  // A UUID is lowercased and prefixed with "account:"; anything else is an expired session.
  EXPECT_EQ(account_owner("0A1B2C3D-0000-4000-8000-000000000000").value(), "account:0a1b2c3d-0000-4000-8000-000000000000");
  EXPECT_EQ(account_owner("nope").error().code, "session_expired");
}

}  // namespace
}  // namespace quilo
