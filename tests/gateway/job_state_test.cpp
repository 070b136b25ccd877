// SPDX-License-Identifier: MIT
// Job states keep the names databases already hold and clients already read.
#include <gtest/gtest.h>

#include "gateway/job_state.h"

namespace quilo::test {
namespace {

using gateway::JobState;

TEST(JobState, NamesAreTheStoredOnesAndReadBack) {
  struct Case {
    JobState state;
    std::string_view name;
  };
  for (Case c : {Case{JobState::queued, "queued"}, Case{JobState::running, "running"},
                 Case{JobState::completed, "completed"}, Case{JobState::failed, "failed"},
                 Case{JobState::cancelled, "cancelled"}}) {
    EXPECT_EQ(gateway::job_state_name(c.state), c.name);
    EXPECT_EQ(gateway::parse_job_state(c.name), c.state) << c.name;
  }
  for (std::string_view unknown : {"", "Queued", "done", "running "}) {
    EXPECT_FALSE(gateway::parse_job_state(unknown)) << unknown;
  }
}

}  // namespace
}  // namespace quilo::test
