// SPDX-License-Identifier: MIT
#include "diagnostics/last_error.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <new>
#include <utility>

namespace quilo {
namespace {

// When set, the next allocation on this thread fails as it would with memory
// exhausted: the one way a holder of the slot fails while holding it.
thread_local bool refuse_next_allocation = false;

}  // namespace
}  // namespace quilo

void* operator new(std::size_t size) {
  if (std::exchange(quilo::refuse_next_allocation, false)) throw std::bad_alloc();
  if (void* memory = std::malloc(size == 0 ? 1 : size)) return memory;
  throw std::bad_alloc();
}
void operator delete(void* memory) noexcept { std::free(memory); }
void operator delete(void* memory, std::size_t) noexcept { std::free(memory); }

namespace quilo {
namespace {

std::optional<std::string> last(LastError& slot) { return slot.read().value(); }

TEST(LastError, EmptyUntilSomethingFails) {
  LastError slot;
  EXPECT_EQ(last(slot), std::nullopt);
  slot.record("cancelled");
  EXPECT_EQ(last(slot), std::nullopt);
}

TEST(LastError, KeepsKnownCodesAndMasksEveryOther) {
  struct Case {
    std::string_view recorded, kept;
  };
  for (auto c : {Case{"storage_error", "storage_error"}, Case{"busy", "busy"},
                 Case{"keychain_authorization", "keychain_authorization"}, Case{"empty_clipboard", "empty_clipboard"},
                 // Common codes that the report does not name, and near misses.
                 Case{"account_changed", "unknown_error"}, Case{"window_error", "unknown_error"},
                 Case{"Timeout", "unknown_error"}, Case{"timeout ", "unknown_error"}, Case{"", "unknown_error"},
                 Case{"unknown_error", "unknown_error"}}) {
    LastError slot;
    slot.record(c.recorded);
    EXPECT_EQ(last(slot), c.kept) << c.recorded;
  }
}

TEST(LastError, TheLatestFailureWinsButCancellingIsNoFailure) {
  LastError slot;
  slot.record("timeout");
  slot.record("cancelled");
  EXPECT_EQ(last(slot), "timeout");
  slot.record("capture_busy");
  EXPECT_EQ(last(slot), "unknown_error");
}

TEST(LastError, AHolderThatFailsLeavesTheSlotBusyForGood) {
  LastError slot;
  slot.record("timeout");
  // A code too long for the string's inline buffer needs memory, which is refused.
  bool failed = false;
  refuse_next_allocation = true;
  try {
    slot.record("keychain_authorization");
  } catch (const std::bad_alloc&) {
    failed = true;
  }
  refuse_next_allocation = false;
  ASSERT_TRUE(failed);

  EXPECT_EQ(slot.read().error().code, "busy");
  slot.record("no_text");
  EXPECT_EQ(slot.read().error().code, "busy");
}

}  // namespace
}  // namespace quilo
