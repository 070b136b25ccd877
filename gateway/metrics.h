// SPDX-License-Identifier: MIT
// The gateway's counters in Prometheus' text format: requests by status,
// job latency (from a worker taking the job to its end), jobs waiting or
// running, and upstream errors. Safe from any thread.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>

namespace quilo::gateway {

class Metrics {
 public:
  void count_request(int status);
  // One job ended after `seconds` of work; `upstream_error` when its engine failed.
  void observe_job(double seconds, bool upstream_error);
  void set_queue_depth(std::size_t depth);
  // Everything, as GET /metrics answers it.
  std::string prometheus_text() const;

 private:
  static constexpr std::array<double, 9> bounds{0.1, 0.25, 0.5, 1, 2, 5, 10, 30, 60};
  mutable std::mutex mutex_;
  std::map<int, std::uint64_t> requests_;  // status → count
  std::array<std::uint64_t, bounds.size()> job_buckets_{};
  std::uint64_t jobs_ = 0;
  double job_seconds_ = 0;
  std::uint64_t upstream_errors_ = 0;
  std::size_t queue_depth_ = 0;
};

}  // namespace quilo::gateway
