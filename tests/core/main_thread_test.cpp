// SPDX-License-Identifier: MIT
#include "core/main_thread.h"

#include <gtest/gtest.h>

#include <thread>

#include "core/task_loop.h"

namespace quilo {
namespace {

// Exits 0 when the loop's thread counts as the main thread and another
// thread does not, before and after the loop ran.
[[noreturn]] void run_loop_and_ask_threads() {
  TaskLoop loop;
  bool main_inside = false;
  bool main_outside = true;
  loop.post([&] {
    main_inside = is_main_thread();
    loop.quit();
  });
  loop.run();
  std::jthread([&] { main_outside = is_main_thread(); }).join();
  std::exit(main_inside && !main_outside ? 0 : 1);
}

// Each case runs in a process of its own (a death test), so the claim it
// makes never reaches the other cases; "threadsafe" starts that process
// afresh instead of forking this one, whose other threads it would lack.
TEST(MainThread, TheLoopsThreadIsMainAndOthersAreNot) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(run_loop_and_ask_threads(), testing::ExitedWithCode(0), "");
}

#ifndef NDEBUG
TEST(MainThreadDeathTest, ContractsBreakLoudlyInDebugBuilds) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_DEATH(
      {
        claim_main_thread();
        expect_off_main_thread();  // a blocking call on the main thread
      },
      "");
  EXPECT_DEATH(
      {
        claim_main_thread();
        std::jthread([] { expect_main_thread(); }).join();  // a window touched from a worker
      },
      "");
}
#endif

}  // namespace
}  // namespace quilo
