// SPDX-License-Identifier: MIT
#include "gateway/job_runner.h"

#include <chrono>
#include <iostream>

namespace quilo::gateway {

namespace {

bool passing(const Error& error) {
  return error.code == "network_error" || error.code == "rate_limited" || error.code == "timeout" ||
         error.code == "provider_error";
}

}  // namespace

JobRunner::JobRunner(GatewayStore& store, const Engine& engine, Metrics& metrics, unsigned workers,
                     RetryPolicy retries)
    : store_(store),
      engine_(engine),
      metrics_(metrics),
      retries_(retries),
      workers_(workers),
      timer_([this](std::stop_token stop) { bring_back(stop); }) {}

JobRunner::~JobRunner() {
  std::lock_guard lock(mutex_);
  closing_ = true;
  for (auto& [key, stop] : running_) stop.request_stop();
}

void JobRunner::enqueue(JobKey key) {
  std::lock_guard lock(mutex_);
  post(std::move(key));
}

void JobRunner::post(JobKey key) {
  ++waiting_;
  report_depth();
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
    std::lock_guard lock(mutex_);
    attempts_.erase(key);  // cancelled while it waited for another attempt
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
  if (!outcome && !closing && retry_later(key, outcome.error())) return;
  // The client knows an unreachable upstream as an unavailable one.
  if (!outcome && outcome.error().code == "network_error") outcome = fail("provider_unavailable", outcome.error().message);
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

bool JobRunner::retry_later(const JobKey& key, const Error& error) {
  std::lock_guard lock(mutex_);
  int& failed = attempts_[key];
  ++failed;
  if (!passing(error) || failed >= retries_.attempts) {
    attempts_.erase(key);
    return false;
  }
  if (auto released = store_.release_job(key); !released) {
    attempts_.erase(key);
    return false;
  }
  due_.emplace(std::chrono::steady_clock::now() + retries_.first_backoff * (1 << (failed - 1)), key);
  due_changed_.notify_all();
  return true;
}

void JobRunner::bring_back(std::stop_token stop) {
  std::unique_lock lock(mutex_);
  while (!stop.stop_requested()) {
    if (due_.empty()) {
      due_changed_.wait(lock, stop, [&] { return !due_.empty(); });
      continue;
    }
    // Wakes at the earliest due time, or sooner when an earlier one is added.
    auto earliest = due_.begin()->first;
    due_changed_.wait_until(lock, stop, earliest, [&] { return due_.begin()->first < earliest; });
    // A job cancelled meanwhile is no longer queued, and run() skips it.
    for (auto now = std::chrono::steady_clock::now(); !due_.empty() && due_.begin()->first <= now;) {
      post(std::move(due_.begin()->second));
      due_.erase(due_.begin());
    }
  }
}

}  // namespace quilo::gateway
