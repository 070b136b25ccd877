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
  // Without static destructors: the threads they would join live only in the parent.
  std::_Exit(main_inside && !main_outside ? 0 : 1);
}

// Each case runs in a process of its own (a death test forks), so the
// claim it makes never reaches the other cases.
TEST(MainThread, TheLoopsThreadIsMainAndOthersAreNot) {
  EXPECT_EXIT(run_loop_and_ask_threads(), testing::ExitedWithCode(0), "");
}

#ifndef NDEBUG
TEST(MainThreadDeathTest, ContractsBreakLoudlyInDebugBuilds) {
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
