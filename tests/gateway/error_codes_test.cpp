// SPDX-License-Identifier: MIT
// Every failure the gateway answers carries a code its client understands:
// the gateway's codes the client passes through and explains, and the codes
// of a job's end that the translation pipeline reads.
#include <gtest/gtest.h>

#include <set>

#include "gateway_fixture.h"

namespace quilo::test {
namespace {

const std::set<std::string> client_codes = {
    // The gateway's conditions the client explains to the user.
    "daily_limit", "period_missing", "budget_limit", "access_denied", "input_too_long", "invalid_code",
    "invalid_input", "provider_unavailable", "busy", "rate_limited", "content_rejected", "safety_cooldown",
    "unauthorized", "not_found",
    // The client's own reading of a session, a transport and a job.
    "session_expired", "gateway_unavailable", "timeout", "incomplete", "provider_error", "cancelled"};

TEST(GatewayErrorCodes, EveryCodeTheGatewayCanAnswerIsOneTheClientKnows) {
  for (const std::string& code : gateway::gateway_error_codes()) {
    EXPECT_TRUE(client_codes.contains(code)) << code;
  }
}

TEST(GatewayErrorCodes, FailedRequestsAnswerAKnownCode) {
  GatewayFixture gateway;
  std::string guest = gateway.guest();
  struct Case {
    const char* method;
    const char* path;
    std::string token;
    Json body;
  };
  const Case cases[] = {
      {"GET", "/nowhere", "", nullptr},
      {"PUT", "/quota", guest, nullptr},
      {"GET", "/quota", "", nullptr},
      {"GET", "/quota", "made-up", nullptr},
      {"POST", "/auth/guests", "", nullptr},
      {"POST", "/auth/guests", "", Json::array()},
      {"POST", "/auth/challenges", "", {{"email", "no at sign"}, {"deviceId", GatewayFixture::kDevice}}},
      {"POST", "/auth/challenges", "", {{"email", "a@b@c"}, {"deviceId", GatewayFixture::kDevice}}},
      {"POST", "/auth/sessions", "", {{"challengeId", "x"}, {"code", "123456"}, {"deviceId", GatewayFixture::kDevice}}},
      {"POST", "/feedback", guest, {{"message", "hi"}}},
      {"GET", "/translations/not-a-uuid", guest, nullptr},
      {"DELETE", "/translations/0b7e4d3c-2a19-4f08-9e7d-6c5b4a392817", guest, nullptr},
      {"POST", "/translations", guest, {{"text", "x"}}},
  };
  for (const Case& c : cases) {
    auto answer = gateway.call(c.method, c.path, c.token, c.body);
    std::string label = std::string(c.method) + " " + c.path;
    EXPECT_GE(answer.status, 400) << label;
    ASSERT_TRUE(answer.body && answer.body->is_object() && answer.body->contains("code")) << label;
    EXPECT_TRUE(client_codes.contains(answer.body->value("code", ""))) << label << ": " << dump_json(*answer.body);
  }
}

}  // namespace
}  // namespace quilo::test
