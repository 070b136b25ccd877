// SPDX-License-Identifier: MIT
#include "gateway/job_runner.h"

#include <unistd.h>

#include <chrono>
#include <iostream>

#include "gateway/secrets.h"

namespace quilo::gateway {

namespace {

bool passing(const Error& error) {
  return error.code == "network_error" || error.code == "rate_limited" || error.code == "timeout" ||
         error.code == "provider_error";
}

// Leases are compared across instances, so they use the wall clock.
std::int64_t wall_ms() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
      .count();
}

void log_failure(const char* doing, const Error& error) {
  std::cerr << "quilo-gateway: " << doing << " failed: " << error.message << "\n";
}

}  // namespace

JobRunner::JobRunner(GatewayStore& store, const Engine& engine, Metrics& metrics, unsigned workers,
                     RetryPolicy retries, LeasePolicy leases)
    : store_(store),
      engine_(engine),
      metrics_(metrics),
      retries_(retries),
      leases_(leases),
      worker_count_(workers),
      holder_(random_hex(16).value_or("process-" + std::to_string(getpid()))),
      workers_(workers),
      timer_([this](std::stop_token stop) { keep_time(stop); }) {}

JobRunner::~JobRunner() {
  std::lock_guard lock(mutex_);
  closing_ = true;
  for (auto& [key, stop] : running_) stop.request_stop();
}

void JobRunner::enqueue(JobKey key) {
  std::lock_guard lock(mutex_);
  post(std::move(key), false);
}

void JobRunner::post(JobKey key, bool claimed) {
  ++waiting_;
  report_depth();
  workers_.post([this, key = std::move(key), claimed] { run(key, claimed); });
}

void JobRunner::stop(const JobKey& key) {
  std::lock_guard lock(mutex_);
  if (auto it = running_.find(key); it != running_.end()) it->second.request_stop();
}

void JobRunner::report_depth() { metrics_.set_queue_depth(waiting_ + running_.size()); }

Lease JobRunner::lease() const { return {holder_, wall_ms() + leases_.lease.count()}; }

void JobRunner::hand_back(const JobKey& key, std::int64_t due_ms) {
  if (auto released = store_.release_job(key, holder_, due_ms); !released) {
    log_failure("handing a job back", released.error());
  }
}

void JobRunner::run(const JobKey& key, bool claimed) {
  {
    std::unique_lock lock(mutex_);
    --waiting_;
    report_depth();
    if (closing_) {
      lock.unlock();
      if (claimed) hand_back(key, 0);
      return;  // stays queued for another run
    }
  }
  if (!claimed) {
    auto taken = store_.claim_job(key, lease());
    if (!taken || !*taken) {
      if (!taken) log_failure("claiming a job", taken.error());
      std::lock_guard lock(mutex_);
      attempts_.erase(key);  // cancelled while it waited for another attempt, or taken elsewhere
      return;
    }
  }
  std::stop_token stop;
  {
    std::unique_lock lock(mutex_);
    if (closing_) {
      lock.unlock();
      hand_back(key, 0);
      return;
    }
    stop = running_[key].get_token();
    report_depth();
  }
  auto forget = [&] {
    std::lock_guard lock(mutex_);
    running_.erase(key);
    report_depth();
    return closing_;
  };
  auto began = std::chrono::steady_clock::now();
  auto job = store_.job(key);
  // Cancelled after it was claimed: nothing goes upstream.
  if (job && *job && (*job)->state != kRunning) {
    forget();
    return;
  }
  Result<std::string> outcome = fail("provider_error", "job vanished");
  if (job && *job) outcome = engine_.translate((*job)->text, (*job)->source, (*job)->target, stop);
  bool closing = forget();
  metrics_.observe_job(std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count(),
                       !outcome && outcome.error().code != "cancelled");
  if (!outcome && !closing && retry_later(key, outcome.error())) return;
  // The client knows an unreachable upstream as an unavailable one.
  if (!outcome && outcome.error().code == "network_error") outcome = fail("provider_unavailable", outcome.error().message);
  // Stopped by shutdown, not by the user: the job is handed back unfinished.
  if (!outcome && outcome.error().code == "cancelled" && closing) {
    hand_back(key, 0);
    return;
  }
  if (auto finished = store_.finish_job(key, holder_, outcome); !finished) {
    log_failure("recording a job", finished.error());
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
  auto backoff = retries_.first_backoff * (1 << (failed - 1));
  // Due in the database too, so that another instance does not take it sooner.
  if (auto released = store_.release_job(key, holder_, wall_ms() + backoff.count()); !released) {
    attempts_.erase(key);
    return false;
  }
  due_.emplace(std::chrono::steady_clock::now() + backoff, key);
  due_changed_.notify_all();
  return true;
}

void JobRunner::sweep() {
  Lease held = lease();
  if (auto renewed = store_.renew_leases(held); !renewed) log_failure("renewing leases", renewed.error());
  for (;;) {
    {
      std::lock_guard lock(mutex_);
      if (closing_ || waiting_ + running_.size() >= worker_count_) return;
    }
    auto next = store_.claim_next(held, wall_ms());
    if (!next) log_failure("looking for free jobs", next.error());
    if (!next || !*next) return;
    std::lock_guard lock(mutex_);
    post(std::move(**next), true);
  }
}

void JobRunner::keep_time(std::stop_token stop) {
  std::unique_lock lock(mutex_);
  auto next_sweep = std::chrono::steady_clock::now();
  while (!stop.stop_requested()) {
    // Wakes at the earliest due time or sweep, or sooner when an earlier
    // due time is added.
    auto wake = due_.empty() ? next_sweep : std::min(next_sweep, due_.begin()->first);
    due_changed_.wait_until(lock, stop, wake, [&] { return !due_.empty() && due_.begin()->first < wake; });
    auto now = std::chrono::steady_clock::now();
    // A job cancelled meanwhile is no longer queued, and run() skips it.
    while (!due_.empty() && due_.begin()->first <= now) {
      post(std::move(due_.begin()->second), false);
      due_.erase(due_.begin());
    }
    if (now >= next_sweep && !stop.stop_requested()) {
      next_sweep = now + leases_.sweep;
      lock.unlock();
      sweep();
      lock.lock();
    }
  }
}

}  // namespace quilo::gateway
