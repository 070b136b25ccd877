// SPDX-License-Identifier: MIT
// How an e-mail code reaches its owner.
#pragma once

#include <mutex>
#include <ostream>
#include <string>

#include "core/result.h"

namespace quilo::gateway {

class CodeMailer {
 public:
  virtual ~CodeMailer() = default;
  // Sends `code` to `email`; "gateway_unavailable" when it cannot go out.
  virtual Result<void> send_code(const std::string& email, const std::string& code) = 0;
};

// Development: each code becomes one line {"email": …, "code": …} on `out`
// (the gateway's standard output), for the developer or a test to read.
class PrintingMailer final : public CodeMailer {
 public:
  // `out` must outlive the mailer.
  explicit PrintingMailer(std::ostream& out) : out_(out) {}
  Result<void> send_code(const std::string& email, const std::string& code) override;

 private:
  std::ostream& out_;
  std::mutex mutex_;  // one line at a time
};

// No way to send mail is configured: sign-in answers "gateway_unavailable".
class NoMailer final : public CodeMailer {
 public:
  Result<void> send_code(const std::string&, const std::string&) override {
    return fail("gateway_unavailable", "no mail is configured");
  }
};

}  // namespace quilo::gateway
