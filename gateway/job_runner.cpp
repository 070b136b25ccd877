// SPDX-License-Identifier: MIT
#include "gateway/job_runner.h"

#include <chrono>
#include <iostream>

namespace quilo::gateway {

JobRunner::JobRunner(GatewayStore& store, const Engine& engine, Metrics& metrics, unsigned workers)
    : store_(store), engine_(engine), metrics_(metrics), workers_(workers) {}

JobRunner::~JobRunner() {
  std::lock_guard lock(mutex_);
  closing_ = true;
  for (auto& [key, stop] : running_) stop.request_stop();
}

void JobRunner::enqueue(JobKey key) {
  {
    std::lock_guard lock(mutex_);
    ++waiting_;
    report_depth();
  }
  workers_.post([this, key = std::move(key)] { run(key); });
}

void JobRunner::stop(const JobKey& key) {
  std::lock_guard lock(mutex_);
  if (auto it = running_.find(key); it != running_.end()) it->second.request_stop();
}

void JobRunner::report_depth() { metrics_.set_queue_depth(waiting_ + running_.size()); }

void JobRunner::run(const JobKey& key) {
  std::stop_token stop;
  {
    std::lock_guard lock(mutex_);
    --waiting_;
    if (!closing_) stop = running_[key].get_token();
    report_depth();
    if (closing_) return;  // stays queued for the next run
  }
  auto forget = [&] {
    std::lock_guard lock(mutex_);
    running_.erase(key);
    report_depth();
  };
  auto claimed = store_.claim_job(key);
  if (!claimed || !*claimed) {
    if (!claimed) std::cerr << "quilo-gateway: claiming a job failed: " << claimed.error().message << "\n";
    forget();
    return;
  }
  auto began = std::chrono::steady_clock::now();
  auto job = store_.job(key);
  Result<std::string> outcome = fail("provider_error", "job vanished");
  if (job && *job) outcome = engine_.translate((*job)->text, (*job)->source, (*job)->target, stop);
  forget();
  metrics_.observe_job(std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count(),
                       !outcome && outcome.error().code != "cancelled");
  bool closing = false;
  {
    std::lock_guard lock(mutex_);
    closing = closing_;
  }
  // Stopped by shutdown, not by the user: the job is handed back unfinished.
  if (!outcome && outcome.error().code == "cancelled" && closing) {
    if (auto released = store_.release_job(key); !released) {
      std::cerr << "quilo-gateway: handing a job back failed: " << released.error().message << "\n";
    }
    return;
  }
  if (auto finished = store_.finish_job(key, outcome); !finished) {
    std::cerr << "quilo-gateway: recording a job failed: " << finished.error().message << "\n";
  }
}

}  // namespace quilo::gateway
