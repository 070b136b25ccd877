// SPDX-License-Identifier: MIT
#include "gateway/metrics.h"

#include <sstream>

namespace quilo::gateway {

void Metrics::count_request(int status) {
  std::lock_guard lock(mutex_);
  ++requests_[status];
}

void Metrics::observe_job(double seconds, bool upstream_error) {
  std::lock_guard lock(mutex_);
  // Buckets are cumulative: a 0.3 s job increments every bucket from 0.5 up to 60, not only the
  // first that fits. A job over 60 s lands in no bucket and is counted only in jobs_.
  for (std::size_t i = 0; i < bounds.size(); ++i) {
    if (seconds <= bounds[i]) ++job_buckets_[i];
  }
  ++jobs_;
  job_seconds_ += seconds;
  if (upstream_error) ++upstream_errors_;
}

// Overwrites rather than adds: the last value set is what the gauge shows.
void Metrics::set_queue_depth(std::size_t depth) {
  std::lock_guard lock(mutex_);
  queue_depth_ = depth;
}

std::string Metrics::prometheus_text() const {
  std::lock_guard lock(mutex_);
  std::ostringstream out;
  out << "# HELP quilo_gateway_requests_total Requests answered, by HTTP status.\n"
      << "# TYPE quilo_gateway_requests_total counter\n";
  // std::map yields statuses in ascending order, so the output is stable; a status never seen gets
  // no line.
  for (const auto& [status, count] : requests_) {
    out << "quilo_gateway_requests_total{status=\"" << status << "\"} " << count << "\n";
  }
  out << "# HELP quilo_gateway_job_seconds Time from a worker taking a job to its end.\n"
      << "# TYPE quilo_gateway_job_seconds histogram\n";
  for (std::size_t i = 0; i < bounds.size(); ++i) {
    out << "quilo_gateway_job_seconds_bucket{le=\"" << bounds[i] << "\"} " << job_buckets_[i] << "\n";
  }
  // +Inf and _count both print jobs_, since every observed job falls under +Inf.
  out << "quilo_gateway_job_seconds_bucket{le=\"+Inf\"} " << jobs_ << "\n"
      << "quilo_gateway_job_seconds_sum " << job_seconds_ << "\n"
      << "quilo_gateway_job_seconds_count " << jobs_ << "\n"
      << "# HELP quilo_gateway_queue_depth Jobs waiting for a worker or running.\n"
      << "# TYPE quilo_gateway_queue_depth gauge\n"
      << "quilo_gateway_queue_depth " << queue_depth_ << "\n"
      << "# HELP quilo_gateway_upstream_errors_total Jobs whose engine failed.\n"
      << "# TYPE quilo_gateway_upstream_errors_total counter\n"
      << "quilo_gateway_upstream_errors_total " << upstream_errors_ << "\n";
  return out.str();
}

}  // namespace quilo::gateway
