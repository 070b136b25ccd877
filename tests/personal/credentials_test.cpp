// SPDX-License-Identifier: MIT
#include "personal/credentials.h"

#include <gtest/gtest.h>

#include <future>

namespace quilo {
namespace {

using namespace std::chrono_literals;

// A secret store that answers reads only once the test opens it. The real
// store cannot be made to sit waiting for a user on demand, and waiting for
// the user is exactly what these cases are about.
class GatedSecretStore final : public SecretStore {
 public:
  Result<void> store(std::string_view, std::string_view) override { return {}; }
  Result<std::string> read(std::string_view service) override {
    std::unique_lock lock(mutex_);
    asked_for_ = std::string(service);
    opened_.wait(lock, [&] { return answer_.has_value(); });
    return *answer_;
  }
  Result<void> remove(std::string_view) override { return {}; }

  void open(Result<std::string> answer) {
    std::lock_guard lock(mutex_);
    answer_ = std::move(answer);
    opened_.notify_all();
  }
  std::string asked_for() {
    std::lock_guard lock(mutex_);
    return asked_for_;
  }

 private:
  std::mutex mutex_;
  std::condition_variable opened_;
  std::optional<Result<std::string>> answer_;
  std::string asked_for_;
};

class KeyReadTest : public ::testing::Test {
 protected:
  ~KeyReadTest() override { secrets_.open(fail("keychain_error")); }  // frees a worker still waiting

  std::future<Result<std::string>> start_read(std::stop_token stop = {}) {
    return std::async(std::launch::async, [this, stop] { return read_credential(access_, default_profile(), stop); });
  }

  GatedSecretStore secrets_;
  ManualClock clock_;
  WorkerPool pool_{1};
  KeyAccess access_{secrets_, pool_, clock_};
};

TEST_F(KeyReadTest, PassesOnTheStoresAnswer) {
  for (Result<std::string> answer : {Result<std::string>("sk-1"), Result<std::string>(fail("missing_key")),
                                     Result<std::string>(fail("keychain_error"))}) {
    GatedSecretStore secrets;
    secrets.open(answer);
    auto read = read_credential({secrets, pool_, clock_}, default_profile());
    EXPECT_EQ(read, answer);
    EXPECT_EQ(secrets.asked_for(), "quilo-openai-api-key");
  }
}

TEST_F(KeyReadTest, NoAnswerWithinThirtySecondsIsAuthorization) {
  auto read = start_read();
  clock_.await_waiters(1);
  clock_.advance(29s);
  EXPECT_NE(read.wait_for(0s), std::future_status::ready);
  clock_.advance(1s);
  EXPECT_EQ(read.get().error().code, "keychain_authorization");
}

TEST_F(KeyReadTest, CancellingStopsTheWait) {
  std::stop_source stop;
  auto read = start_read(stop.get_token());
  clock_.await_waiters(1);
  stop.request_stop();
  EXPECT_EQ(read.get().error().code, "cancelled");
}

}  // namespace
}  // namespace quilo
