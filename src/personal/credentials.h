// SPDX-License-Identifier: MIT
// The API key of a profile, kept in the secret store under the profile's
// credential_service and the account "quilo". Access runs on the blocking
// pool, because the store may sit waiting for the user to unlock it.
#pragma once

#include <chrono>
#include <functional>
#include <stop_token>
#include <string>
#include <string_view>

#include "core/clock.h"
#include "core/result.h"
#include "core/worker_pool.h"
#include "personal/profile.h"
#include "personal/secret_store.h"

namespace quilo {

// How long a read waits for the store before giving up on the user.
inline constexpr std::chrono::seconds kKeyReadTimeout{30};

// What key access works with; each must outlive every call and every job
// the calls leave on the pool.
struct KeyAccess {
  SecretStore& secrets;
  WorkerPool& blocking_pool;
  const Clock& clock;
};

// Stores the key, trimmed, for the profile, replacing an older one, in
// place: for jobs already on the blocking pool. "missing_key" for a key that
// is blank, "keychain_error" when the store fails.
Result<void> store_key(SecretStore& secrets, const Profile& profile, std::string_view key);

// Runs once with a key read's answer.
using KeyReadDone = std::function<void(Result<std::string>)>;

// Reads the profile's key as stored on the blocking pool and returns at
// once; `done` runs once, on the clock's thread (or the one that requests
// `stop`), so it must be short. Waits at most kKeyReadTimeout on the clock:
// "keychain_authorization" when the store gave no answer by then (it is
// waiting for the user), "missing_key" when there is none, "keychain_error"
// for any other failure, "cancelled" as soon as `stop` is requested.
void start_reading_credential(const KeyAccess& access, const Profile& profile, std::stop_token stop,
                              KeyReadDone done);

// start_reading_credential, waiting for its answer.
Result<std::string> read_credential(const KeyAccess& access, const Profile& profile, std::stop_token stop = {});

}  // namespace quilo
