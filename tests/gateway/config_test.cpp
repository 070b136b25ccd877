// SPDX-License-Identifier: MIT
// Reading the configuration file, and which engine a language pair goes to.
#include <gtest/gtest.h>

#include "gateway/config.h"

namespace quilo::test {
namespace {

using gateway::parse_config;

// The "engines" member both readable files share: a chat-completions engine for pairs into zh-Hans
// and an apertium engine for every pair. Tests append it after their own members and close the
// object with "}", so the text before it must end with a comma and a space.
constexpr const char* kEngines =
    R"("engines": [{"kind": "chat-completions", "url": "https://up/v1/chat/completions", "keyFile": "/k",
                    "model": "m", "pairs": ["*-zh-Hans"]}, {"kind": "apertium", "pairs": ["*"]}])";

// The full file is checked field by field against what it says; the smallest file the parser
// takes, a data folder and one engine, then shows the defaults for everything left out.
TEST(GatewayConfig, AFullFileIsReadAsWritten) {
  auto config = parse_config(std::string(R"({"dataDir": "/var/lib/q", "listen": {"host": "0.0.0.0", "port": 9000},
      "tls": {"certificate": "/c.pem", "key": "/k.pem"}, "workers": 3,
      "limits": {"guestDaily": 5, "accountDaily": 50, "longestText": 100, "addressBurst": 7, "tokenPerSecond": 3},
      "behindProxy": true, "mail": {"kind": "print"}, )") +
                             kEngines + "}");
  // ASSERT rather than EXPECT, since every check below dereferences config; a refusal prints the
  // parser's own message.
  ASSERT_TRUE(config) << config.error().message;
  EXPECT_EQ(config->data_dir, "/var/lib/q");
  EXPECT_EQ(config->host, "0.0.0.0");
  EXPECT_EQ(config->port, 9000);
  EXPECT_EQ(config->tls_certificate, "/c.pem");
  EXPECT_EQ(config->workers, 3u);
  EXPECT_EQ(config->limits.guest_daily, 5);
  EXPECT_EQ(config->limits.account_daily, 50);
  EXPECT_EQ(config->limits.longest_text, 100);
  EXPECT_EQ(config->limits.address_burst, 7);
  EXPECT_EQ(config->limits.token_per_second, 3);
  EXPECT_TRUE(config->behind_proxy);
  // A "mail" object of kind "print" is what turns print_codes on; the smallest file, with no
  // "mail", leaves it off.
  EXPECT_TRUE(config->print_codes);
  ASSERT_EQ(config->engines.size(), 2u);
  EXPECT_EQ(config->engines[0].key_file, "/k");
  EXPECT_EQ(config->engines[1].kind, "apertium");

  // No listen, tls, mail, database or leaseSeconds here, so each check below reads a default: port
  // 8443, no certificate, no shared database, lease of 30 seconds.
  auto least = parse_config(R"({"dataDir": "/d", "engines": [{"kind": "apertium", "pairs": ["en-es"]}]})");
  ASSERT_TRUE(least);
  EXPECT_EQ(least->port, 8443);
  EXPECT_FALSE(least->tls_certificate) << "plain HTTP behind a proxy";
  EXPECT_FALSE(least->print_codes);
  EXPECT_FALSE(least->behind_proxy);
  EXPECT_FALSE(least->database) << "SQLite in the data folder";
  EXPECT_EQ(least->lease_seconds, 30);
}

// A "database" connection string takes the place of "dataDir" here; the engines-only text in
// MistakesAreNamed, which has neither, is refused.
TEST(GatewayConfig, SharedDatabaseAndMailRelayAreReadAsWritten) {
  auto config = parse_config(std::string(R"({"database": "postgresql://q@db/q", "leaseSeconds": 5,
      "mail": {"kind": "smtp", "host": "smtp.example.com", "security": "tls", "user": "q",
               "passwordFile": "/etc/q/smtp", "from": "no-reply@example.com"}, )") +
                             kEngines + "}");
  ASSERT_TRUE(config) << config.error().message;
  EXPECT_EQ(config->database, "postgresql://q@db/q");
  EXPECT_EQ(config->lease_seconds, 5);
  ASSERT_TRUE(config->smtp);
  EXPECT_EQ(config->smtp->host, "smtp.example.com");
  // No port is written, so security "tls" picks 465.
  EXPECT_EQ(config->smtp->port, 465) << "the port TLS from the start uses";
  EXPECT_EQ(config->smtp->user, "q");
  // Only the path of the password file is kept; the password itself stays empty.
  EXPECT_EQ(config->smtp->password, "") << "read from its own file later";
  EXPECT_EQ(config->smtp_password_file, "/etc/q/smtp");
  EXPECT_EQ(config->smtp->from, "no-reply@example.com");
  // The relay gives neither security, port nor user, so the checks below read the defaults
  // "starttls", 587 and no user.
  auto relay = parse_config(std::string(R"({"dataDir": "/d", "mail": {"kind": "smtp", "host": "h", "from": "f@x"}, )") +
                            kEngines + "}");
  ASSERT_TRUE(relay) << relay.error().message;
  EXPECT_EQ(relay->smtp->security, "starttls");
  EXPECT_EQ(relay->smtp->port, 587);
  EXPECT_TRUE(relay->smtp->user.empty());
}

// Each text breaks one rule. In order: not JSON, neither dataDir nor database, no engines, an
// empty engine list, an unknown engine kind, no pairs, a pair that is no pattern, an ftp url, no
// keyFile, port 70000, workers below zero, workers as a string, a certificate without a key, an
// unknown mail kind, smtp without a host, an unknown security, a user without a passwordFile, an
// empty database and a lease of zero.
TEST(GatewayConfig, MistakesAreNamed) {
  const char* cases[] = {
      "not json",
      R"({"engines": [{"kind": "apertium", "pairs": ["*"]}]})",
      R"({"dataDir": "/d"})",
      R"({"dataDir": "/d", "engines": []})",
      R"({"dataDir": "/d", "engines": [{"kind": "telepathy", "pairs": ["*"]}]})",
      R"({"dataDir": "/d", "engines": [{"kind": "apertium"}]})",
      R"({"dataDir": "/d", "engines": [{"kind": "apertium", "pairs": ["english"]}]})",
      R"({"dataDir": "/d", "engines": [{"kind": "chat-completions", "url": "ftp://x", "keyFile": "/k", "model": "m", "pairs": ["*"]}]})",
      R"({"dataDir": "/d", "engines": [{"kind": "chat-completions", "url": "https://x", "model": "m", "pairs": ["*"]}]})",
      R"({"dataDir": "/d", "listen": {"port": 70000}, "engines": [{"kind": "apertium", "pairs": ["*"]}]})",
      R"({"dataDir": "/d", "workers": -1, "engines": [{"kind": "apertium", "pairs": ["*"]}]})",
      R"({"dataDir": "/d", "workers": "8", "engines": [{"kind": "apertium", "pairs": ["*"]}]})",
      R"({"dataDir": "/d", "tls": {"certificate": "/c"}, "engines": [{"kind": "apertium", "pairs": ["*"]}]})",
      R"({"dataDir": "/d", "mail": {"kind": "pigeon"}, "engines": [{"kind": "apertium", "pairs": ["*"]}]})",
      R"({"dataDir": "/d", "mail": {"kind": "smtp", "from": "f@x"}, "engines": [{"kind": "apertium", "pairs": ["*"]}]})",
      R"({"dataDir": "/d", "mail": {"kind": "smtp", "host": "h", "from": "f@x", "security": "ssl"}, "engines": [{"kind": "apertium", "pairs": ["*"]}]})",
      R"({"dataDir": "/d", "mail": {"kind": "smtp", "host": "h", "from": "f@x", "user": "u"}, "engines": [{"kind": "apertium", "pairs": ["*"]}]})",
      R"({"database": "", "engines": [{"kind": "apertium", "pairs": ["*"]}]})",
      R"({"dataDir": "/d", "leaseSeconds": 0, "engines": [{"kind": "apertium", "pairs": ["*"]}]})",
  };
  // Each text must fail with the code "invalid_config" and a message that is not empty; the text
  // is streamed with each check so a failure names it.
  for (const char* text : cases) {
    auto config = parse_config(text);
    ASSERT_FALSE(config) << text;
    EXPECT_EQ(config.error().code, "invalid_config") << text;
    EXPECT_FALSE(config.error().message.empty()) << text;
  }
}

// pair_matches takes a pattern, a source and a target. A pattern may hold more than two hyphens,
// and a match needs the source before some hyphen and the target after it, with "*" on either side
// matching anything.
TEST(GatewayConfig, PairPatternsSplitAtAnyHyphen) {
  struct Case {
    const char* pattern;
    const char* source;
    const char* target;
    bool matches;
  };
  // For example, "*-zh-Hans" matches en→zh-Hans because the text after its first hyphen equals the
  // target, while "en-*" fails for fr→en because its source side names en.
  const Case cases[] = {
      {"*", "en", "ja", true},           {"en-ja", "en", "ja", true},          {"en-ja", "ja", "en", false},
      {"*-zh-Hans", "en", "zh-Hans", true}, {"*-zh-Hans", "en", "zh-Hant", false}, {"zh-Hans-*", "zh-Hans", "en", true},
      {"zh-Hans-en", "zh-Hans", "en", true}, {"en-*", "fr", "en", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(gateway::pair_matches(c.pattern, c.source, c.target), c.matches)
        << c.pattern << " " << c.source << "→" << c.target;
  }
}

}  // namespace
}  // namespace quilo::test
