// SPDX-License-Identifier: MIT
#include "native/linux/reload_budget.h"

#include <gtest/gtest.h>

namespace quilo::native {
namespace {

using namespace std::chrono_literals;

TEST(ReloadBudget, AllowsSoManyReloadsPerSpanThenWaitsForTheOldestToAge) {
  ReloadBudget budget(3, 60s);
  const auto start = ReloadBudget::Clock::time_point() + 1h;
  struct Case {
    std::chrono::seconds at;
    bool allowed;
  };
  for (const Case& c : {
           Case{0s, true}, Case{10s, true}, Case{20s, true},
           Case{30s, false},  // a page that keeps dying stays down
           Case{59s, false},
           Case{60s, true},  // the first reload is a minute old
           Case{61s, false},
           Case{70s, true},
       }) {
    EXPECT_EQ(budget.allow(start + c.at), c.allowed) << c.at.count();
  }
}

}  // namespace
}  // namespace quilo::native
