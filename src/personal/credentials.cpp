// SPDX-License-Identifier: MIT
#include "personal/credentials.h"

#include <future>
#include <memory>
#include <mutex>
#include <optional>

#include "core/unicode_text.h"

namespace quilo {

namespace {

// A read's answer, shared with its job: the job may outlive the reader that
// stopped waiting for it. Whichever comes first, the answer, the caller's
// cancel or the deadline, stops the alarm that hands the outcome over.
struct PendingRead {
  std::mutex mutex;
  std::optional<Result<std::string>> answer;  // guarded by mutex
  std::stop_source wake;                      // the answer came, or the caller cancelled
  std::optional<std::stop_callback<std::function<void()>>> on_cancel;
};

}  // namespace

Result<void> store_key(SecretStore& secrets, const Profile& profile, std::string_view key) {
  std::string_view trimmed = trim_white_space(key);
  if (trimmed.empty()) return fail("missing_key");
  return secrets.store(credential_service(profile), trimmed);
}

void start_reading_credential(const KeyAccess& access, const Profile& profile, std::stop_token stop,
                              KeyReadDone done) {
  auto pending = std::make_shared<PendingRead>();
  access.clock.call_at(access.clock.now() + kKeyReadTimeout, pending->wake.get_token(),
                       [pending, stop, done = std::move(done)](bool) {
                         std::optional<Result<std::string>> answer;
                         {
                           std::lock_guard lock(pending->mutex);
                           answer = std::move(pending->answer);
                         }
                         if (answer) return done(std::move(*answer));
                         if (stop.stop_requested()) return done(fail("cancelled"));
                         done(fail("keychain_authorization"));
                       });
  pending->on_cancel.emplace(std::move(stop), [wake = pending->wake] { std::stop_source(wake).request_stop(); });
  access.blocking_pool.post([pending, &secrets = access.secrets, service = credential_service(profile)] {
    auto answer = secrets.read(service);
    {
      std::lock_guard lock(pending->mutex);
      pending->answer = std::move(answer);
    }
    pending->wake.request_stop();
  });
}

Result<std::string> read_credential(const KeyAccess& access, const Profile& profile, std::stop_token stop) {
  std::promise<Result<std::string>> read;
  auto answered = read.get_future();
  start_reading_credential(access, profile, std::move(stop),
                           [&read](Result<std::string> answer) { read.set_value(std::move(answer)); });
  return answered.get();
}

}  // namespace quilo
