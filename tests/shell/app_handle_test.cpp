// SPDX-License-Identifier: MIT
#include "main/app_handle.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

namespace quilo {
namespace {

// Only the first publish succeeds; a later one returns false, and get keeps returning the first
// object's address.
TEST(SetOnce, KeepsTheFirstValuePublished) {
  SetOnce<int> cell;
  int first = 1, second = 2;
  EXPECT_EQ(cell.get(), nullptr);
  EXPECT_TRUE(cell.publish(first));
  EXPECT_FALSE(cell.publish(second));
  EXPECT_EQ(cell.get(), &first);
}

// Four readers spin on get until it is non-null and then read both members; each must see the full
// name and all three parts, so the object's contents become visible together with the pointer.
TEST(SetOnce, AReaderThatSeesTheValueSeesItWhole) {
  struct Handle {
    std::string name;
    std::vector<int> parts;
  };
  SetOnce<Handle> cell;
  std::vector<std::jthread> readers;
  std::vector<std::string> seen(4);
  for (auto& out : seen) {
    readers.emplace_back([&cell, &out] {
      const Handle* handle = nullptr;
      while (!(handle = cell.get())) std::this_thread::yield();
      out = handle->name + ":" + std::to_string(handle->parts.size());
    });
  }
  Handle handle{"app", {1, 2, 3}};
  cell.publish(handle);
  // Destroying the jthreads joins them, so every entry in seen is final before the checks.
  readers.clear();  // joins
  for (const auto& out : seen) EXPECT_EQ(out, "app:3");
}

// Before publication the body is skipped and when_published reports success for each return type:
// void, bool as true and Result<void> as success, even when the body would have failed.
TEST(WhenPublished, BeforePublicationNothingRunsAndTheCallbackReportsSuccess) {
  SetOnce<int> cell;
  bool ran = false;
  when_published(cell, [&](int&) { ran = true; });
  EXPECT_TRUE(when_published(cell, [&](int&) {
    ran = true;
    return false;
  }));
  Result<void> done = when_published(cell, [&](int&) -> Result<void> {
    ran = true;
    return fail("window_error");
  });
  EXPECT_TRUE(done);
  EXPECT_FALSE(ran);
}

// After publication the body runs on the published object and its answer comes back: ++v turns 41
// into 42, so the answer is false, and a failing Result passes through with its code.
TEST(WhenPublished, AfterPublicationTheBodyRunsAndAnswers) {
  SetOnce<int> cell;
  int value = 41;
  cell.publish(value);
  EXPECT_FALSE(when_published(cell, [](int& v) { return ++v == 0; }));
  Result<void> done = when_published(cell, [](int&) -> Result<void> { return fail("window_error"); });
  EXPECT_EQ(value, 42);
  ASSERT_FALSE(done);
  EXPECT_EQ(done.error().code, "window_error");
}

TEST(App, IsEmptyUntilStartUpPublishesIt) {
  // Nothing in this process starts the program: a callback arriving now is dropped.
  EXPECT_EQ(APP.get(), nullptr);
  // with_app on the empty APP cell drops the call and reports true, just as when_published does
  // before publication.
  EXPECT_TRUE(with_app([](App&) { return false; }));
}

}  // namespace
}  // namespace quilo
