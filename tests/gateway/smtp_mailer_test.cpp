// SPDX-License-Identifier: MIT
// E-mail codes through a real SMTP conversation with a sink on loopback.
#include <gtest/gtest.h>

#include <regex>

#include "core/clock.h"
#include "gateway/api.h"
#include "gateway/routed_engine.h"
#include "gateway/smtp_mailer.h"
#include "smtp_sink.h"
#include "support/temp_dir.h"

namespace quilo::test {
namespace {

using gateway::SmtpMailer;
using gateway::SmtpRelay;

TEST(SmtpMailer, TheCodeReachesTheRecipientThroughTheRelay) {
  SmtpSink sink;
  SmtpMailer mailer(SmtpRelay{.host = "127.0.0.1",
                              .port = sink.port(),
                              .security = "none",
                              .user = "gateway",
                              .password = "relay-secret",
                              .from = "no-reply@quilo.example"});
  // With security "none" the exchange stays in clear text, which lets the sink record the AUTH
  // PLAIN credentials it was given.
  auto sent = mailer.send_code("reader@example.com", "042917");
  ASSERT_TRUE(sent) << sent.error().code << ": " << sent.error().message;
  auto mail = sink.mail();
  ASSERT_EQ(mail.size(), 1u);
  EXPECT_EQ(mail[0].recipients, std::vector<std::string>{"reader@example.com"});
  EXPECT_EQ(mail[0].from, "no-reply@quilo.example");
  // AUTH PLAIN carries an empty identity, user and password joined by NULs; the sink drops the
  // leading NUL, leaving 7 bytes of "gateway", one NUL and 12 of "relay-secret", 20 in all.
  EXPECT_EQ(mail[0].credentials, std::string("gateway\0relay-secret", 20));
  EXPECT_NE(mail[0].data.find("To: <reader@example.com>\r\n"), std::string::npos);
  EXPECT_NE(mail[0].data.find("042917"), std::string::npos);
  // The subject must arrive as an RFC 2047 encoded word, base64 over UTF-8.
  EXPECT_NE(mail[0].data.find("Subject: =?UTF-8?B?"), std::string::npos);
}

TEST(SmtpMailer, AnAccountSignsInWithTheCodeTheRelayDelivered) {
  SmtpSink sink;
  SmtpMailer mailer(SmtpRelay{.host = "127.0.0.1", .port = sink.port(), .security = "none", .from = "no-reply@quilo.example"});
  TempDir folder;
  auto store = gateway::GatewayStore::open_file(folder.path() / "gateway.sqlite3").value();
  gateway::RoutedEngine no_engines({});
  gateway::Metrics metrics;
  ManualClock clock;
  // No translation engines are routed; only the sign-in endpoints are exercised here.
  gateway::JobRunner jobs(*store, no_engines, metrics, clock, 1);
  gateway::GatewayApi api(*store, jobs, mailer, {}, [] { return std::int64_t{1'773'108'000}; });
  auto post = [&](const std::string& path, const Json& body) {
    return api.handle({.method = "POST", .path = path, .body = dump_json(body), .address = "127.0.0.1"});
  };

  const std::string device = "6f1c2b9e-3d4a-4c5b-8e7f-0a1b2c3d4e5f";
  auto challenge = post("/auth/challenges", {{"email", "Reader@Example.com"}, {"deviceId", device}});
  ASSERT_EQ(challenge.status, 200);
  auto mail = sink.mail();
  ASSERT_EQ(mail.size(), 1u);
  EXPECT_EQ(mail[0].recipients, std::vector<std::string>{"reader@example.com"});
  std::smatch code;
  // The code is taken as the first run of six digits anywhere in the mail the relay received.
  ASSERT_TRUE(std::regex_search(mail[0].data, code, std::regex("[0-9]{6}"))) << mail[0].data;
  // The challenge id from the first answer, the mailed code and the same device id together are
  // what earn a session token.
  auto session = post("/auth/sessions",
                      {{"challengeId", challenge.body->value("challengeId", "")}, {"code", code.str()}, {"deviceId", device}});
  EXPECT_EQ(session.status, 200);
  EXPECT_FALSE(session.body->value("sessionToken", "").empty());
}

TEST(SmtpMailer, NothingGoesOutWhenTheRelayCannotDoWhatIsRequired) {
  struct Case {
    const char* name;
    std::string security, recipient;
    bool reachable;
    const char* code;
  };
  // Every case must fail before anything is delivered, and must never send AUTH or echo the
  // password in its error.
  const Case cases[] = {
      // Without STARTTLS on offer, the password must not go out in clear.
      {"STARTTLS refused", "starttls", "reader@example.com", true, "gateway_unavailable"},
      {"TLS from the start against a plain relay", "tls", "reader@example.com", true, "gateway_unavailable"},
      {"relay down", "none", "reader@example.com", false, "gateway_unavailable"},
      {"address that would end the command", "none", "a>@example.com", true, "invalid_input"},
  };
  for (const Case& c : cases) {
    SmtpSink sink;
    int port = sink.port();
    // An unreachable relay is modelled as port 1 on loopback; the 20-second timeout bounds each
    // attempt.
    SmtpMailer mailer(SmtpRelay{.host = "127.0.0.1",
                                .port = c.reachable ? port : 1,
                                .security = c.security,
                                .user = "gateway",
                                .password = "relay-secret",
                                .from = "no-reply@quilo.example",
                                .timeout = std::chrono::seconds(20)});
    auto sent = mailer.send_code(c.recipient, "042917");
    ASSERT_FALSE(sent) << c.name;
    EXPECT_EQ(sent.error().code, c.code) << c.name;
    EXPECT_EQ(sent.error().message.find("relay-secret"), std::string::npos) << c.name;
    EXPECT_TRUE(sink.mail().empty()) << c.name;
    // The sink records every command line before answering, so any AUTH attempt would show here
    // even if the sink had accepted it.
    for (const std::string& command : sink.commands()) {
      EXPECT_FALSE(command.starts_with("AUTH")) << c.name << ": the password went out";
    }
  }
}

}  // namespace
}  // namespace quilo::test
