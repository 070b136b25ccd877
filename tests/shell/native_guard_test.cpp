// SPDX-License-Identifier: MIT
#include "dispatch/native_guard.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace quilo {
namespace {

using ::testing::internal::CaptureStderr;
using ::testing::internal::GetCapturedStderr;

// On success the body's own result comes back unchanged, whether void, bool or Result, including a
// Result that holds an error, and nothing is written to stderr.
TEST(NativeGuard, PassesTheBodysResultThroughAndSaysNothing) {
  CaptureStderr();
  int runs = 0;
  guard_native_callback("menu_action", [&] { ++runs; });
  EXPECT_TRUE(guard_native_callback("shortcut_window", [] { return true; }));
  EXPECT_FALSE(guard_native_callback("shortcut_window", [] { return false; }));
  Result<int> answered = guard_native_callback("deliver_selection", []() -> Result<int> { return 7; });
  // An error returned as a value is not a throw, so it passes through without a log line.
  Result<int> refused = guard_native_callback("deliver_selection", []() -> Result<int> { return fail("no_selection"); });
  EXPECT_EQ(GetCapturedStderr(), "");
  EXPECT_EQ(runs, 1);
  EXPECT_EQ(answered, Result<int>(7));
  EXPECT_EQ(refused.error().code, "no_selection");
}

// Any throw, even an int, is caught: the caller gets the return type's neutral value, false for
// bool and a native_callback_failed error for Result, and stderr gets one line naming the
// callback.
TEST(NativeGuard, AFailingBodyGivesTheNeutralResultAndOneLine) {
  CaptureStderr();
  guard_native_callback("menu_action", [] { throw std::runtime_error("lost"); });
  bool flag = guard_native_callback("register_panel_host", []() -> bool { throw 42; });
  Result<void> result = guard_native_callback("start_speech", []() -> Result<void> { throw std::bad_alloc(); });
  EXPECT_EQ(GetCapturedStderr(),
            "Quilo native callback failed: menu_action\n"
            "Quilo native callback failed: register_panel_host\n"
            "Quilo native callback failed: start_speech\n");
  EXPECT_FALSE(flag);
  ASSERT_FALSE(result);
  EXPECT_EQ(result.error().code, "native_callback_failed");
}

}  // namespace
}  // namespace quilo
