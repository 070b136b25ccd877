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

// An alarm may ring on the clock's thread while the runner is going away;
// it reaches the runner only through here, and the runner's destructor
// clears `runner` (waiting for an alarm that is ringing) before anything
// the alarm would use is gone.
struct JobRunner::Lifeline {
  explicit Lifeline(JobRunner* runner) : runner(runner) {}
  std::mutex mutex;
  JobRunner* runner;  // guarded by mutex; null once the runner is closing
};

JobRunner::JobRunner(GatewayStore& store, const Engine& engine, Metrics& metrics, const Clock& clock,
                     unsigned workers, RetryPolicy retries, LeasePolicy leases)
    : store_(store),
      engine_(engine),
      metrics_(metrics),
      clock_(clock),
      retries_(retries),
      leases_(leases),
      worker_count_(workers),
      holder_(random_hex(16).value_or("process-" + std::to_string(getpid()))),
      lifeline_(std::make_shared<Lifeline>(this)),
      workers_(workers),
      timer_([this](std::stop_token stop) { keep_leases(stop); }) {}

JobRunner::~JobRunner() {
  {
    std::lock_guard lifeline(lifeline_->mutex);
    lifeline_->runner = nullptr;
  }
  back_offs_.request_stop();
  std::lock_guard lock(mutex_);
  closing_ = true;
  for (auto& [key, stop] : running_) stop.request_stop();
}

void JobRunner::enqueue(JobKey key) {
  std::lock_guard lock(mutex_);
  ++waiting_;
  report_depth();
  workers_.post([this, key = std::move(key)] { claim_and_run(key); });
}

void JobRunner::stop(const JobKey& key) {
  std::lock_guard claiming(claiming_);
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

std::optional<std::stop_token> JobRunner::start_running(const JobKey& key) {
  std::lock_guard lock(mutex_);
  if (closing_) return std::nullopt;
  std::stop_token stop = running_[key].get_token();
  report_depth();
  return stop;
}

bool JobRunner::forget(const JobKey& key) {
  std::lock_guard lock(mutex_);
  running_.erase(key);
  report_depth();
  return closing_;
}

void JobRunner::claim_and_run(const JobKey& key) {
  {
    std::lock_guard lock(mutex_);
    --waiting_;
    report_depth();
    if (closing_) return;  // stays queued for another run
  }
  std::optional<JobRecord> job;
  std::optional<std::stop_token> stop;
  {
    std::lock_guard claiming(claiming_);
    auto claimed = store_.claim_job(key, lease());
    if (!claimed || !*claimed) {
      if (!claimed) log_failure("claiming a job", claimed.error());
      std::lock_guard lock(mutex_);
      attempts_.erase(key);  // cancelled while it waited for another attempt, or taken elsewhere
      return;
    }
    job = std::move(**claimed);
    stop = start_running(key);
  }
  if (!stop) {
    hand_back(key, 0);
    return;
  }
  run(*job, *stop);
}

void JobRunner::run(const JobRecord& job, std::stop_token stop) {
  // Cancelled after it was claimed, or the runner is closing: nothing goes
  // upstream.
  if (stop.stop_requested()) {
    if (forget(job.key)) hand_back(job.key, 0);
    return;
  }
  auto began = clock_.now();
  Result<std::string> outcome = engine_.translate(job.text, job.source, job.target, stop);
  bool closing = forget(job.key);
  metrics_.observe_job(std::chrono::duration<double>(clock_.now() - began).count(),
                       !outcome && outcome.error().code != "cancelled");
  if (!outcome && !closing && retry_later(job.key, outcome.error())) return;
  // The client knows an unreachable upstream as an unavailable one.
  if (!outcome && outcome.error().code == "network_error") outcome = fail("provider_unavailable", outcome.error().message);
  // Stopped by shutdown, not by the user: the job is handed back unfinished.
  if (!outcome && outcome.error().code == "cancelled" && closing) {
    hand_back(job.key, 0);
    return;
  }
  if (auto finished = store_.finish_job(job.key, holder_, outcome); !finished) {
    log_failure("recording a job", finished.error());
  }
}

bool JobRunner::retry_later(const JobKey& key, const Error& error) {
  std::chrono::milliseconds backoff;
  {
    std::lock_guard lock(mutex_);
    int& failed = attempts_[key];
    ++failed;
    if (!passing(error) || failed >= retries_.attempts) {
      attempts_.erase(key);
      return false;
    }
    backoff = retries_.first_backoff * (1 << (failed - 1));
  }
  // Due in the database too, so that another instance does not take it sooner.
  if (auto released = store_.release_job(key, holder_, wall_ms() + backoff.count()); !released) {
    std::lock_guard lock(mutex_);
    attempts_.erase(key);
    return false;
  }
  // A job cancelled meanwhile is no longer queued, and its claim skips it.
  clock_.call_at(clock_.now() + backoff, back_offs_.get_token(), [lifeline = lifeline_, key](bool reached) {
    std::lock_guard hold(lifeline->mutex);
    if (reached && lifeline->runner) lifeline->runner->enqueue(key);
  });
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
    std::lock_guard claiming(claiming_);
    auto next = store_.claim_next(held, wall_ms());
    if (!next) log_failure("looking for free jobs", next.error());
    if (!next || !*next) return;
    JobRecord job = std::move(**next);
    std::optional<std::stop_token> stop = start_running(job.key);
    if (!stop) {
      hand_back(job.key, 0);
      return;
    }
    workers_.post([this, job = std::move(job), stop = *stop] { run(job, stop); });
  }
}

void JobRunner::keep_leases(std::stop_token stop) {
  for (;;) {
    auto next_sweep = clock_.now() + leases_.sweep;
    sweep();
    if (!clock_.wait_until(next_sweep, stop)) return;
  }
}

}  // namespace quilo::gateway
