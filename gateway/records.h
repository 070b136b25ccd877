// SPDX-License-Identifier: MIT
// The gateway's rows as plain data. A principal is whoever a quota and a job
// belong to: "guest:" + the device id for a guest, the user id for an account.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "gateway/job_state.h"

namespace quilo::gateway {

struct SessionRecord {
  std::string token_digest;  // digest() of the bearer token; the token itself is never stored
  bool guest = true;
  std::string principal;
  std::string device_id;
  std::int64_t expires_at = 0;  // Unix seconds
};

struct ChallengeRecord {
  std::string id;  // UUID, handed to the client
  std::string email;
  std::string address;  // the requesting client's network address
  std::string salt;     // random hex mixed into code_digest
  std::string code_digest;
  std::int64_t created_at = 0;
  std::int64_t expires_at = 0;
};

struct UserRecord {
  std::string id;  // UUID
  std::string email;
  std::string avatar_seed;  // hex, drawn once
};

struct JobKey {
  std::string principal;
  std::string id;  // the client's idempotency key, a UUID
  bool operator<(const JobKey& other) const = default;
  auto operator<=>(const JobKey&) const = default;
};

struct JobRecord {
  JobKey key;
  std::string text, source, target;  // the text is dropped once the job has ended
  JobState state = JobState::queued;
  std::string request_digest;              // digest of the text, source and target as submitted
  std::optional<std::string> translation;  // when completed
  std::optional<std::string> error_code;   // when failed
};

}  // namespace quilo::gateway
