// SPDX-License-Identifier: MIT
// The key of the job a claim took, for tests that only ask which job it was.
#pragma once

#include <optional>

#include "gateway/store.h"

namespace quilo::test {

// nullopt when the claim took no job or failed.
inline std::optional<gateway::JobKey> key_of(const Result<std::optional<gateway::JobRecord>>& claimed) {
  if (!claimed || !*claimed) return std::nullopt;
  return (*claimed)->key;
}

}  // namespace quilo::test
