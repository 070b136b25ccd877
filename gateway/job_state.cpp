// SPDX-License-Identifier: MIT
#include "gateway/job_state.h"

#include <array>
#include <utility>

namespace quilo::gateway {

namespace {

// One row per JobState, pairing it with its stored name; both lookups scan this table, so a new
// state needs its row here too.
constexpr std::array<std::pair<JobState, std::string_view>, 5> names = {{
    {JobState::queued, "queued"},
    {JobState::running, "running"},
    {JobState::completed, "completed"},
    {JobState::failed, "failed"},
    {JobState::cancelled, "cancelled"},
}};

}  // namespace

std::string_view job_state_name(JobState state) {
  for (const auto& [each, name] : names) {
    if (each == state) return name;
  }
  return "";  // unreachable: every state has its name above
}

// The match is exact and case-sensitive, so "Queued" or " queued" gives nullopt.
std::optional<JobState> parse_job_state(std::string_view name) {
  for (const auto& [state, each] : names) {
    if (each == name) return state;
  }
  return std::nullopt;
}

}  // namespace quilo::gateway
