// SPDX-License-Identifier: MIT
// A keyring that takes calls and never answers: the key commands do not hold
// the calling thread, other commands go on being answered, and every call
// ends with its error once its time limit has passed.
#include <gtest/gtest.h>

#include <cstdlib>
#include <future>

#include "personal/personal_commands.h"
#include "personal/profile_store.h"
#include "personal/secret_service_store.h"
#include "support/temp_dir.h"

namespace quilo {
namespace {

using namespace std::chrono_literals;

constexpr const char* kId = "personal:0f8fad5b-d9cb-469f-a165-70867728950e";

struct NoEvents final : EventSink {
  Result<void> emit_to(std::string_view, std::string_view, const Json&) override { return {}; }
  Result<void> emit_all(std::string_view, const Json&) override { return {}; }
};

class SilentKeyringTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!std::getenv("QUILO_SILENT_KEYRING_SESSION")) {
      GTEST_SKIP() << "needs the session of tests/personal/with_silent_keyring";
    }
    ASSERT_TRUE(write_profile(*store_, profile_));
    bind_personal_commands(dispatcher_, {*store_, http_, {secrets_, blocking_pool_, clock_}}, events_);
  }

  // Starts a call; its answer comes later.
  std::future<Answer> start(std::string_view name, const Json& args) {
    auto answer = std::make_shared<std::promise<Answer>>();
    dispatcher_.invoke(name, {.body = args.dump()}, [answer](Answer a) { answer->set_value(std::move(a)); });
    return answer->get_future();
  }
  static bool answered(const std::future<Answer>& answer) { return answer.wait_for(0s) == std::future_status::ready; }

  Profile profile_{.id = kId, .name = "p", .endpoint = "https://127.0.0.1:1/v1/messages",
                   .protocol = "anthropic-messages", .model = "m"};
  test::TempDir dir_;
  std::unique_ptr<Store> store_ = std::move(Store::open(dir_.path()).value());
  ManualClock clock_;
  SecretServiceStore secrets_{clock_};
  CurlHttpClient http_;
  NoEvents events_;
  WorkerPool blocking_pool_{4};
  WorkerPool async_pool_{2};
  Dispatcher dispatcher_{async_pool_};
};

TEST_F(SilentKeyringTest, KeyCallsEndWithTheirErrorsWhileOtherCommandsAnswer) {
  Json profile{{"id", kId}, {"name", "p"}, {"endpoint", profile_.endpoint}, {"protocol", "anthropic-messages"},
               {"model", "m"}};
  std::future<Answer> stored = start("store_personal_key", {{"profileId", kId}, {"key", "sk-1"}});
  std::future<Answer> deleted = start("delete_personal_key", {{"profileId", kId}});
  std::future<Answer> saved = start("save_personal_profile", {{"profile", profile}, {"key", "sk-2"}});
  std::future<Answer> tested = start("test_personal_profile", {{"profileId", kId}});
  // Four keyring calls, each with its limit, and the read's own wait.
  clock_.await_waiters(5);
  EXPECT_FALSE(answered(stored));  // the caller was not held until the keyring answered
  EXPECT_FALSE(answered(deleted));

  std::future<Answer> listed = start("list_personal_profiles", Json::object());
  ASSERT_TRUE(answered(listed));  // plain: answered in place
  EXPECT_EQ(listed.get().status, Answer::Status::ok);

  clock_.advance(SecretServiceStore::kCallLimit);
  EXPECT_EQ(stored.get().error, "keychain_error");
  EXPECT_EQ(deleted.get().error, "keychain_error");
  EXPECT_EQ(saved.get().error, "keychain_error");
  EXPECT_EQ(tested.get().error, "keychain_authorization");

  // The workers were freed: the next call reaches the keyring and ends too.
  std::future<Answer> again = start("store_personal_key", {{"profileId", kId}, {"key", "sk-3"}});
  clock_.await_waiters(1);
  clock_.advance(SecretServiceStore::kCallLimit);
  EXPECT_EQ(again.get().error, "keychain_error");
}

}  // namespace
}  // namespace quilo
