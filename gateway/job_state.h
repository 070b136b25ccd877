// SPDX-License-Identifier: MIT
// Where a translation job stands. The names are what the database stores and
// what the client reads, so they never change once released.
#pragma once

#include <optional>
#include <string_view>

namespace quilo::gateway {

enum class JobState { queued, running, completed, failed, cancelled };

// The state's stored and client-facing name: "queued", "running", ….
std::string_view job_state_name(JobState state);
// The state a stored name stands for; nullopt for a name no state has.
std::optional<JobState> parse_job_state(std::string_view name);

}  // namespace quilo::gateway
