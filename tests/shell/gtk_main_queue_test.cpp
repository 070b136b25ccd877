// SPDX-License-Identifier: MIT
#include "native/linux/gtk_main_queue.h"

#include <glib.h>
#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <vector>

namespace quilo::native {
namespace {

// The queue needs only GLib's default main context, no display: serve it
// on this thread, the queue's main thread, until `done` holds.
template <class Done>
void serve_until(Done done) {
  while (!done()) g_main_context_iteration(nullptr, TRUE);
}

// post never runs a task during the call, even on the main thread; a task posted from another
// thread runs after earlier ones and on the main thread once the context is served.
TEST(GtkMainQueue, RunsPostedTasksOnTheMainThreadInOrderAndNeverInPlace) {
  GtkMainQueue queue;
  std::vector<int> order;
  bool on_main = true;
  queue.post([&] { order.push_back(1); });
  EXPECT_TRUE(order.empty());
  // Joining before serving guarantees both tasks are queued before either runs.
  std::jthread([&] {
    queue.post([&] {
      order.push_back(2);
      on_main = on_main && queue.on_main_thread();
    });
  }).join();
  serve_until([&] { return order.size() == 2; });
  EXPECT_EQ(order, (std::vector<int>{1, 2}));
  EXPECT_TRUE(on_main);
}

// On the main thread run_and_wait runs the task in place; from another thread it blocks until the
// main loop has run it, so the value it wrote is visible right after it returns.
TEST(GtkMainQueue, RunAndWaitReturnsOnlyOnceTheTaskRan) {
  GtkMainQueue queue;
  bool in_place = false;
  queue.run_and_wait([&] { in_place = true; });
  EXPECT_TRUE(in_place);

  int value = 0;
  std::atomic<int> seen_after_return = -1;
  std::jthread other([&] {
    queue.run_and_wait([&] { value = 42; });
    seen_after_return = value;
    // seen_after_return is set after the task ran, so the loop may already be waiting in
    // g_main_context_iteration; this empty task wakes it to check again.
    queue.post([] {});  // wakes the loop below
  });
  serve_until([&] { return seen_after_return.load() != -1; });
  EXPECT_EQ(seen_after_return.load(), 42);
}

// An exception thrown by a task is caught, one line naming main_queue_task goes to stderr, and
// later tasks still run.
TEST(GtkMainQueue, ATaskThatThrowsIsReportedAndTheQueueGoesOn) {
  GtkMainQueue queue;
  bool later_ran = false;
  ::testing::internal::CaptureStderr();
  queue.post([] { throw std::runtime_error("lost"); });
  queue.post([&] { later_ran = true; });
  serve_until([&] { return later_ran; });
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "Quilo native callback failed: main_queue_task\n");
}

}  // namespace
}  // namespace quilo::native
