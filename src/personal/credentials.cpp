// SPDX-License-Identifier: MIT
#include "personal/credentials.h"

#include <memory>
#include <mutex>
#include <optional>

#include "personal/blocking_call.h"
#include "personal/trim.h"

namespace quilo {

namespace {

// A read's answer, shared with its job: the job may outlive the reader that
// stopped waiting for it.
struct PendingRead {
  std::mutex mutex;
  std::optional<Result<std::string>> answer;  // guarded by mutex
  std::stop_source answered;
};

}  // namespace

Result<void> store_key(SecretStore& secrets, const Profile& profile, std::string_view key) {
  std::string_view trimmed = trim_white_space(key);
  if (trimmed.empty()) return fail("missing_key");
  return secrets.store(credential_service(profile), trimmed);
}

Result<void> write_credential(const KeyAccess& access, const Profile& profile, std::string_view key) {
  return call_on(access.blocking_pool, [&] { return store_key(access.secrets, profile, key); });
}

Result<std::string> read_credential(const KeyAccess& access, const Profile& profile, std::stop_token stop) {
  auto pending = std::make_shared<PendingRead>();
  access.blocking_pool.post([pending, &secrets = access.secrets, service = credential_service(profile)] {
    auto answer = secrets.read(service);
    {
      std::lock_guard lock(pending->mutex);
      pending->answer = std::move(answer);
    }
    pending->answered.request_stop();
  });

  // Wake on whichever comes first: the answer, the caller's cancel, or the deadline.
  std::stop_source wake;
  std::stop_callback on_answer(pending->answered.get_token(), [&] { wake.request_stop(); });
  std::stop_callback on_cancel(stop, [&] { wake.request_stop(); });
  access.clock.wait_until(access.clock.now() + kKeyReadTimeout, wake.get_token());

  std::lock_guard lock(pending->mutex);
  if (pending->answer) return std::move(*pending->answer);
  if (stop.stop_requested()) return fail("cancelled");
  return fail("keychain_authorization");
}

Result<void> delete_credential(const KeyAccess& access, const Profile& profile) {
  return call_on(access.blocking_pool, [&] { return access.secrets.remove(credential_service(profile)); });
}

}  // namespace quilo
