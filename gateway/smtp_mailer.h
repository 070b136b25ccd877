// SPDX-License-Identifier: MIT
// E-mail codes through an SMTP relay, with libcurl's SMTP client: one short
// message per code, sent while the request that asked for it waits.
#pragma once

#include <chrono>
#include <string>

#include "gateway/code_mailer.h"

namespace quilo::gateway {

struct SmtpRelay {
  std::string host;
  int port = 587;
  // "starttls": plain connection upgraded before anything is sent; "tls":
  // TLS from the start (usually port 465); "none": a relay on the same
  // machine only.
  std::string security = "starttls";
  std::string user, password;  // no authentication when user is empty
  std::string from;            // the sender's address
  std::chrono::milliseconds timeout{20'000};
};

class SmtpMailer final : public CodeMailer {
 public:
  explicit SmtpMailer(SmtpRelay relay) : relay_(std::move(relay)) {}
  // "gateway_unavailable" when the relay cannot be reached or refuses the
  // message; the password is never part of the message.
  Result<void> send_code(const std::string& email, const std::string& code) override;

 private:
  SmtpRelay relay_;
};

// The message for `code` as sent: headers and a short text in Chinese and
// English, lines ended with CRLF.
std::string code_message(const std::string& from, const std::string& to, const std::string& code);

}  // namespace quilo::gateway
