// SPDX-License-Identifier: MIT
// Guests, e-mail codes, account sessions and sign-out through the gateway's API.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "gateway_fixture.h"

namespace quilo::test {
namespace {

// The body of a request for an e-mail code, always from kDevice.
Json challenge_body(const std::string& email) { return {{"email", email}, {"deviceId", GatewayFixture::kDevice}}; }

// Signs in with mixed case to show the address is kept in lower case.
TEST(GatewayIdentity, AnAccountSignsInIsKnownAgainAndSignsOut) {
  GatewayFixture gateway;
  std::string token = gateway.sign_in("Reader@Example.com");
  auto account = gateway.call("GET", "/account", token);
  ASSERT_EQ(account.status, 200);
  EXPECT_EQ(account.body->value("email", ""), "reader@example.com");
  EXPECT_EQ(account.body->value("guest", true), false);
  std::string user = account.body->value("userId", "");
  std::string seed = account.body->value("avatarSeed", "");
  // The avatar seed is expected to be 32 characters long.
  EXPECT_EQ(seed.size(), 32u);

  // Signing in again later is the same user with the same seed.
  gateway.advance(120);
  // The two minutes before this pass the 60-second wait between codes to one address, which
  // CodesWaitBetweenSendsAndAreLimitedPerHour shows.
  std::string second = gateway.sign_in("reader@example.com");
  EXPECT_NE(second, token);
  auto again = gateway.call("GET", "/account", second);
  EXPECT_EQ(again.body->value("userId", ""), user);
  EXPECT_EQ(again.body->value("avatarSeed", ""), seed);

  // Signing out answers 204 with no body. The token then answers session_expired, both for the
  // account and for a second sign-out.
  EXPECT_EQ(gateway.call("DELETE", "/auth/session", token).status, 204);
  EXPECT_EQ(code_of(gateway.call("GET", "/account", token)), "session_expired");
  EXPECT_EQ(code_of(gateway.call("DELETE", "/auth/session", token)), "session_expired");
  EXPECT_EQ(gateway.call("GET", "/account", second).status, 200) << "the other session stays open";
}

TEST(GatewayIdentity, GuestsHaveNoAccountAndNoSessionToEnd) {
  GatewayFixture gateway;
  std::string guest = gateway.guest();
  auto account = gateway.call("GET", "/account", guest);
  EXPECT_EQ(account.status, 200);
  // A guest's account is exactly {"guest": true}, with no email, userId or seed.
  EXPECT_EQ(*account.body, (Json{{"guest", true}}));
  EXPECT_EQ(code_of(gateway.call("DELETE", "/auth/session", guest)), "session_expired");
  // The guest's session is valid, so feedback is refused as unauthorized rather than as an expired
  // session.
  EXPECT_EQ(code_of(gateway.call("POST", "/feedback", guest, {{"message", "hi"}})), "unauthorized");
  EXPECT_EQ(code_of(gateway.call("POST", "/auth/guests", "", {{"deviceId", "not a uuid"}})), "invalid_input");
}

TEST(GatewayIdentity, SessionsEndWhenTheyExpire) {
  gateway::ApiLimits limits;
  limits.guest_session_seconds = 60;
  limits.account_session_seconds = 600;
  GatewayFixture gateway(limits);
  std::string guest = gateway.guest();
  std::string account = gateway.sign_in("reader@example.com");
  // 61 seconds is past the guest's 60 but within the account's 600. The 600 seconds after it bring
  // the account to 661, past its limit.
  gateway.advance(61);
  EXPECT_EQ(code_of(gateway.call("GET", "/quota", guest)), "session_expired");
  EXPECT_EQ(gateway.call("GET", "/quota", account).status, 200);
  gateway.advance(600);
  EXPECT_EQ(code_of(gateway.call("GET", "/quota", account)), "session_expired");
}

// The cases mark the bounds. The right code still works after four wrong ones but not after five,
// and at 599 seconds but not at 600, so a code lasts less than 600 full seconds.
TEST(GatewayIdentity, ACodeHoldsOnceWithinItsTimeAndAttempts) {
  struct Case {
    const char* name;
    int wrong_codes_first;
    std::int64_t wait_seconds;
    int status;
  };
  // Five attempts per challenge; ten minutes per code.
  const Case cases[] = {
      {"right at once", 0, 0, 200},
      {"right after four wrong", 4, 0, 200},
      {"right after five wrong", 5, 0, 400},
      {"right just before expiry", 0, 599, 200},
      {"right after expiry", 0, 600, 400},
  };
  // Each case gets a fresh fixture, so wrong attempts, the clock and the wait between codes do not
  // carry over.
  for (const Case& c : cases) {
    GatewayFixture gateway;
    auto challenge = gateway.call("POST", "/auth/challenges", "", challenge_body("reader@example.com"));
    ASSERT_EQ(challenge.status, 200) << c.name;
    std::string id = challenge.body->value("challengeId", "");
    std::string code = gateway.code_sent_to("reader@example.com");
    ASSERT_EQ(code.size(), 6u);
    // Picks a six-digit code sure to differ from the one sent.
    std::string wrong = code == "000000" ? "111111" : "000000";
    Json attempt{{"challengeId", id}, {"code", wrong}, {"deviceId", GatewayFixture::kDevice}};
    for (int i = 0; i < c.wrong_codes_first; ++i) {
      EXPECT_EQ(code_of(gateway.call("POST", "/auth/sessions", "", attempt)), "invalid_code") << c.name;
    }
    gateway.advance(c.wait_seconds);
    attempt["code"] = code;
    auto answer = gateway.call("POST", "/auth/sessions", "", attempt);
    EXPECT_EQ(answer.status, c.status) << c.name;
    // A code that opened a session cannot open another one.
    if (c.status == 200) {
      EXPECT_EQ(code_of(gateway.call("POST", "/auth/sessions", "", attempt)), "invalid_code") << c.name << ": reused";
    } else {
      EXPECT_EQ(code_of(answer), "invalid_code") << c.name;
    }
  }
}

// Sends to one address must be 60 seconds apart, and at most five may be sent within an hour.
TEST(GatewayIdentity, CodesWaitBetweenSendsAndAreLimitedPerHour) {
  GatewayFixture gateway;
  ASSERT_EQ(gateway.call("POST", "/auth/challenges", "", challenge_body("a@example.com")).status, 200);
  auto early = gateway.call("POST", "/auth/challenges", "", challenge_body("a@example.com"));
  EXPECT_EQ(code_of(early), "rate_limited");
  EXPECT_EQ(early.body->value("retryAfterSeconds", 0), 60);
  EXPECT_EQ(gateway.call("POST", "/auth/challenges", "", challenge_body("b@example.com")).status, 200)
      << "another address need not wait";
  // Five codes an hour to one address.
  for (int sent = 1; sent < 5; ++sent) {
    // Sends codes two to five at 60, 120, 180 and 240 seconds.
    gateway.advance(60);
    EXPECT_EQ(gateway.call("POST", "/auth/challenges", "", challenge_body("a@example.com")).status, 200) << sent;
  }
  gateway.advance(60);
  // At 300 seconds this would be a sixth code within the hour, so it is refused even though the
  // 60-second wait has passed.
  EXPECT_EQ(code_of(gateway.call("POST", "/auth/challenges", "", challenge_body("a@example.com"))), "rate_limited");
  gateway.advance(3'600);
  // At 3,900 seconds the earlier sends fall outside the hour.
  EXPECT_EQ(gateway.call("POST", "/auth/challenges", "", challenge_body("a@example.com")).status, 200);
}

TEST(GatewayIdentity, RequestsBeyondTheBurstAreRateLimitedPerAddressAndPerToken) {
  gateway::ApiLimits limits;
  limits.address_burst = 4;
  limits.address_per_second = 0.001;  // nothing comes back during the test
  limits.token_burst = 2;
  limits.token_per_second = 0.001;
  GatewayFixture gateway(limits);
  std::string first = gateway.guest();   // 127.0.0.1: 1 of 4
  std::string second = gateway.guest();  // 2 of 4
  EXPECT_EQ(gateway.call("GET", "/quota", first).status, 200);  // 3 of 4; first token: 1 of 2
  EXPECT_EQ(gateway.call("GET", "/quota", first, nullptr, "", "10.0.0.2").status, 200);  // first token: 2 of 2
  // A new address does not help, since the first token has spent both its requests.
  EXPECT_EQ(code_of(gateway.call("GET", "/quota", first, nullptr, "", "10.0.0.3")), "rate_limited");
  EXPECT_EQ(gateway.call("GET", "/quota", second).status, 200);  // 4 of 4
  auto over = gateway.call("GET", "/quota", second);
  EXPECT_EQ(over.status, 429);
  EXPECT_EQ(code_of(over), "rate_limited");
  // This works from a new address, which shows that the request refused for its address did not
  // spend one of the second token's two.
  EXPECT_EQ(gateway.call("GET", "/quota", second, nullptr, "", "10.0.0.4").status, 200);
}

// Reads every file in the folder as raw bytes. Finding the address shows the files were read, so
// missing tokens mean they are not kept as sent.
TEST(GatewayIdentity, TokensAreNotStoredAsSent) {
  GatewayFixture gateway;
  std::string guest = gateway.guest();
  std::string account = gateway.sign_in("reader@example.com");
  // The database file and its write-ahead log.
  std::string everything;
  // The directory iterator does not go into subfolders.
  for (const auto& entry : std::filesystem::directory_iterator(gateway.folder())) {
    std::ifstream file(entry.path(), std::ios::binary);
    everything += std::string(std::istreambuf_iterator<char>(file), {});
  }
  ASSERT_NE(everything.find("reader@example.com"), std::string::npos) << "the files were read";
  EXPECT_EQ(everything.find(guest), std::string::npos);
  EXPECT_EQ(everything.find(account), std::string::npos);
}

}  // namespace
}  // namespace quilo::test
