// SPDX-License-Identifier: MIT
#include "gateway/code_mailer.h"

#include "core/json.h"

namespace quilo::gateway {

Result<void> PrintingMailer::send_code(const std::string& email, const std::string& code) {
  // The lock keeps concurrent codes on whole lines.
  std::lock_guard lock(mutex_);
  // std::endl flushes, so the stream state checked below covers the write.
  out_ << dump_json(OrderedJson{{"email", email}, {"code", code}}) << std::endl;
  if (!out_) return fail("gateway_unavailable", "the code could not be written out");
  return {};
}

}  // namespace quilo::gateway
