// SPDX-License-Identifier: MIT
// The gateway's configuration file (JSON), for running it as a service:
//   {
//     "listen": {"host": "127.0.0.1", "port": 8443},
//     "tls": {"certificate": "/etc/quilo-gateway/chain.pem", "key": "/etc/quilo-gateway/key.pem"},
//     "dataDir": "/var/lib/quilo-gateway",
//     "database": "postgresql://quilo@db.internal/quilo",
//     "leaseSeconds": 30,
//     "workers": 8,
//     "limits": {"guestDaily": 20, "accountDaily": 200, "longestText": 5000,
//                "addressBurst": 120, "addressPerSecond": 30, "tokenBurst": 40, "tokenPerSecond": 8},
//     "behindProxy": false,
//     "engines": [
//       {"kind": "chat-completions", "url": "https://…/v1/chat/completions",
//        "keyFile": "/etc/quilo-gateway/upstream.key", "model": "…", "pairs": ["*-zh-Hans"],
//        "caFile": "/etc/quilo-gateway/upstream-ca.pem"},
//       {"kind": "apertium", "pairs": ["*"]}
//     ],
//     "mail": {"kind": "smtp", "host": "smtp.example.com", "port": 587, "security": "starttls",
//              "user": "…", "passwordFile": "/etc/quilo-gateway/smtp.password", "from": "…"}
//   }
// Without "tls" the gateway speaks plain HTTP, for a reverse proxy on the same
// machine that ends TLS; "behindProxy" then makes the client's address the
// last one the proxy adds to X-Forwarded-For. A job goes to the first engine with a pattern
// matching its pair: "source-target", where either side may be "*". With
// "database" (a libpq connection string or URI) the state lives in
// PostgreSQL, shared by every instance given the same one, and "dataDir" is
// not needed; a job whose instance stops renewing its hold is taken over by
// another after "leaseSeconds". An engine's optional "caFile" names the
// private authority of an upstream whose certificate no public one signs.
// Mail
// "print" writes each e-mail code to standard output (a development set-up);
// "smtp" sends it through a relay ("security": "starttls", "tls" from the
// first byte, or "none" for a relay on the same machine), the password read
// from its own file; without "mail" no code goes out and sign-in is
// unavailable.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/result.h"
#include "gateway/api.h"
#include "gateway/smtp_mailer.h"

namespace quilo::gateway {

struct EngineConfig {
  std::string kind;  // "chat-completions" or "apertium"
  std::string url, model;
  std::filesystem::path key_file;  // chat-completions: the upstream key, one line
  std::string key;  // chat-completions: the key itself, read from key_file at start or given on the command line
  std::optional<std::filesystem::path> ca_file;  // chat-completions: a private authority its certificate comes from
  std::vector<std::string> pairs;  // patterns "source-target"
};

struct GatewayConfig {
  std::string host = "127.0.0.1";
  int port = 8443;
  std::optional<std::filesystem::path> tls_certificate, tls_key;
  bool behind_proxy = false;
  std::filesystem::path data_dir;  // the SQLite file's folder, without "database"
  std::optional<std::string> database;  // PostgreSQL's connection address
  int lease_seconds = 30;
  unsigned workers = 8;
  ApiLimits limits;
  std::vector<EngineConfig> engines;
  bool print_codes = false;  // "mail": {"kind": "print"}
  std::optional<SmtpRelay> smtp;  // its password is read from smtp_password_file
  std::filesystem::path smtp_password_file;
};

// Reads a configuration text; "invalid_config" naming the first thing wrong.
// Files are not looked at here.
Result<GatewayConfig> parse_config(std::string_view text);

// Whether `pattern` ("en-*", "*-zh-Hans", "*") covers the pair.
bool pair_matches(std::string_view pattern, std::string_view source, std::string_view target);

}  // namespace quilo::gateway
