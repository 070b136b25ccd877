// SPDX-License-Identifier: MIT
#include "gateway/rate_limiter.h"

#include <algorithm>

namespace quilo::gateway {

namespace {

// Pruning runs only once this many keys are held; below that, buckets stay however long they sit
// full.
constexpr std::size_t keys_before_pruning = 100'000;

}  // namespace

bool RateLimiter::allow(const std::string& key) {
  auto now = std::chrono::steady_clock::now();
  auto level = [&](const Bucket& bucket) {
    std::chrono::duration<double> passed = now - bucket.filled;
    // Refill since the last update, capped at burst_: with burst 5, per_second 0.5 and 2 tokens
    // four seconds ago, 2 + 4 × 0.5 gives 4.
    return std::min(burst_, bucket.tokens + passed.count() * per_second_);
  };
  std::lock_guard lock(mutex_);
  if (buckets_.size() >= keys_before_pruning) {
    // A full bucket can go, since a new key starts at burst_ anyway.
    std::erase_if(buckets_, [&](const auto& entry) { return level(entry.second) >= burst_; });
  }
  auto [it, fresh] = buckets_.try_emplace(key, Bucket{burst_, now});
  Bucket& bucket = it->second;
  bucket.tokens = level(bucket);
  bucket.filled = now;
  if (bucket.tokens < 1) return false;
  bucket.tokens -= 1;
  return true;
}

}  // namespace quilo::gateway
