// SPDX-License-Identifier: MIT
// Token buckets per key (a network address, a session): each key may spend
// `burst` requests at once and gains `per_second` back over time. Memory
// stays bounded: once many keys are held, those whose buckets are full again
// are forgotten. Safe from any thread.
#pragma once

#include <chrono>
#include <mutex>
#include <string>
#include <unordered_map>

namespace quilo::gateway {

class RateLimiter {
 public:
  RateLimiter(double burst, double per_second) : burst_(burst), per_second_(per_second) {}

  // Takes one request from `key`'s bucket; false when it is empty.
  bool allow(const std::string& key);

 private:
  struct Bucket {
    double tokens;
    std::chrono::steady_clock::time_point filled;  // when `tokens` was last brought up to date
  };
  double burst_;
  double per_second_;
  std::mutex mutex_;
  std::unordered_map<std::string, Bucket> buckets_;
};

}  // namespace quilo::gateway
