// SPDX-License-Identifier: MIT
// Runs queued translation jobs on a pool of workers: claims a job under a
// lease, asks the engine, writes the outcome. A timer renews the leases of the
// jobs this runner holds and, while workers are free, takes jobs nobody
// holds: ones submitted to another instance, left by a stopped run, or whose
// runner died (its lease ran out). A passing upstream failure (unreachable,
// rate limited, timed out, a server error) puts the job back in the queue and
// an alarm brings it to a worker again after a back-off that doubles each
// time, a few times at most. A job cancelled once claimed never goes
// upstream, and one cancelled while its engine works has its upstream call
// stopped. On shutdown, running jobs are handed back to the queue instead of
// being reported as failed.
#pragma once

#include <chrono>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <stop_token>
#include <thread>

#include "core/clock.h"
#include "core/worker_pool.h"
#include "gateway/engine.h"
#include "gateway/metrics.h"
#include "gateway/records.h"
#include "gateway/store.h"

namespace quilo::gateway {

struct LeasePolicy {
  std::chrono::milliseconds lease{30'000};  // how long a claimed job stays held without renewal
  std::chrono::milliseconds sweep{1'000};   // how often leases are renewed and free jobs looked for
};

struct RetryPolicy {
  int attempts = 3;                                // engine calls per job at most
  std::chrono::milliseconds first_backoff{1'000};  // then twice as long each time
};

class JobRunner {
 public:
  // `store`, `engine`, `metrics` and `clock` must outlive the runner.
  // `clock` times the sweeps, the back-offs and each job's work; leases are
  // compared with other instances, so they are on the wall clock.
  JobRunner(GatewayStore& store, const Engine& engine, Metrics& metrics, const Clock& clock, unsigned workers,
            RetryPolicy retries = {}, LeasePolicy leases = {});
  // Stops every running job (each goes back to queued), leaves queued ones
  // and ones waiting out a back-off for another runner, and joins the
  // workers.
  ~JobRunner();
  JobRunner(const JobRunner&) = delete;
  JobRunner& operator=(const JobRunner&) = delete;

  // Runs the job when a worker is free; a job no longer queued by then is
  // skipped.
  void enqueue(JobKey key);
  // Stops the engine call of the job if one runs here; its state has already
  // been set to cancelled by the caller.
  void stop(const JobKey& key);

 private:
  struct Lifeline;
  // A worker's turn with a job it has yet to claim.
  void claim_and_run(const JobKey& key);
  // Runs a job this runner holds: asks the engine unless the job was
  // stopped meanwhile, then records the outcome or hands the job back.
  void run(const JobRecord& job, std::stop_token stop);
  // The stop token of a job just claimed, now counted as running here;
  // nullopt when the runner is closing. Called with claiming_ held.
  std::optional<std::stop_token> start_running(const JobKey& key);
  // Forgets a running job; whether the runner is closing.
  bool forget(const JobKey& key);
  // Puts a job this runner holds back in the queue, due at `due_ms`.
  void hand_back(const JobKey& key, std::int64_t due_ms);
  // The lease a claim or renewal takes now.
  Lease lease() const;
  // Renews this runner's leases, then claims free jobs for idle workers.
  void sweep();
  // Whether the job gets another attempt; if so it is queued again and an
  // alarm enqueues it after its back-off. Forgets the job's attempts
  // otherwise.
  bool retry_later(const JobKey& key, const Error& error);
  // The timer: sweeps every leases_.sweep until `stop`.
  void keep_leases(std::stop_token stop);
  // Tells the metrics how many jobs wait or run; called with mutex_ held.
  void report_depth();

  GatewayStore& store_;
  const Engine& engine_;
  Metrics& metrics_;
  const Clock& clock_;
  RetryPolicy retries_;
  LeasePolicy leases_;
  unsigned worker_count_;
  std::string holder_;  // this runner's name on the leases it takes
  // Held from a claim until the job is in running_, and by stop(), so that a
  // job cancelled right after its claim is still stopped before it goes
  // upstream. Taken before mutex_.
  std::mutex claiming_;
  mutable std::mutex mutex_;
  std::map<JobKey, std::stop_source> running_;  // claimed here and not yet ended; guarded by mutex_
  std::size_t waiting_ = 0;                      // posted and not yet claimed; guarded by mutex_
  bool closing_ = false;                         // guarded by mutex_
  std::map<JobKey, int> attempts_;               // failed attempts of jobs being retried; guarded by mutex_
  std::shared_ptr<Lifeline> lifeline_;           // how back-off alarms reach the runner
  std::stop_source back_offs_;                   // stopped on shutdown: pending back-offs end unrung
  WorkerPool workers_;  // its threads end before the members they use
  std::jthread timer_;  // last: stops before the workers it hands jobs to
};

}  // namespace quilo::gateway
