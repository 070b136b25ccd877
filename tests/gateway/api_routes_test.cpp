// SPDX-License-Identifier: MIT
// Which requests below "/v1" reach a handler: each route answers its own
// method only, asks for a session only where it needs one, and anything
// else is "not_found" whatever the caller holds.
#include <gtest/gtest.h>

#include "gateway_fixture.h"

namespace quilo::test {
namespace {

TEST(GatewayRoutes, EachRouteAnswersItsMethodAndAsksForASessionOnlyWhereItNeedsOne) {
  GatewayFixture gateway;
  struct Case {
    const char* method;
    const char* path;
    const char* code;  // answered to a caller without a token and with an empty object as body
  };
  const Case cases[] = {
      // Open to anyone: the handler is reached and finds the body lacking.
      {"POST", "/auth/guests", "invalid_input"},
      {"POST", "/auth/challenges", "invalid_input"},
      {"POST", "/auth/sessions", "invalid_input"},
      // Behind a session.
      {"DELETE", "/auth/session", "session_expired"},
      {"GET", "/account", "session_expired"},
      {"GET", "/quota", "session_expired"},
      {"POST", "/feedback", "session_expired"},
      {"POST", "/translations", "session_expired"},
      {"GET", "/translations/0b7e4d3c-2a19-4f08-9e7d-6c5b4a392817", "session_expired"},
      {"DELETE", "/translations/0b7e4d3c-2a19-4f08-9e7d-6c5b4a392817", "session_expired"},
      // No route.
      {"GET", "/auth/guests", "not_found"},
      {"DELETE", "/quota", "not_found"},
      {"GET", "/translations", "not_found"},
      {"POST", "/translations/0b7e4d3c-2a19-4f08-9e7d-6c5b4a392817", "not_found"},
      {"GET", "/quota/", "not_found"},
      {"GET", "/translation/0b7e4d3c-2a19-4f08-9e7d-6c5b4a392817", "not_found"},
      {"GET", "", "not_found"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(code_of(gateway.call(c.method, c.path, "", Json::object())), c.code) << c.method << " " << c.path;
  }
}

}  // namespace
}  // namespace quilo::test
