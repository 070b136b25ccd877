// SPDX-License-Identifier: MIT
// Runs queued translation jobs on a pool of workers: claims a job under a
// lease, asks the engine, writes the outcome. A timer renews the leases of the
// jobs this runner holds and, while workers are free, takes jobs nobody
// holds: ones submitted to another instance, left by a stopped run, or whose
// runner died (its lease ran out). A passing upstream failure (unreachable,
// rate limited, timed out, a server error) puts the job back in the queue and
// the timer brings it to a worker again after a back-off that doubles each
// time, a few times at most. A job cancelled while its engine works has its
// upstream call stopped. On shutdown, running jobs are handed back to the
// queue instead of being reported as failed.
#pragma once

#include <chrono>
#include <condition_variable>
#include <map>
#include <thread>
#include <mutex>
#include <stop_token>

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
  // `store`, `engine` and `metrics` must outlive the runner.
  JobRunner(GatewayStore& store, const Engine& engine, Metrics& metrics, unsigned workers,
            RetryPolicy retries = {}, LeasePolicy leases = {});
  // Stops every running job (each goes back to queued), leaves queued ones
  // for another runner, and joins the workers.
  ~JobRunner();

  // Runs the job when a worker is free; a job no longer queued by then is
  // skipped.
  void enqueue(JobKey key);
  // Stops the engine call of the job if one runs here; its state has already
  // been set to cancelled by the caller.
  void stop(const JobKey& key);

 private:
  // `claimed`: the job is already held under this runner's lease.
  void run(const JobKey& key, bool claimed);
  // Hands the job to the workers; called with mutex_ held.
  void post(JobKey key, bool claimed);
  // Puts a job this runner holds back in the queue, due at `due_ms`.
  void hand_back(const JobKey& key, std::int64_t due_ms);
  // The lease a claim or renewal takes now.
  Lease lease() const;
  // Renews this runner's leases, then claims free jobs for idle workers.
  void sweep();
  // Whether the job gets another attempt; if so it is queued again and due
  // after its back-off. Forgets the job's attempts otherwise.
  bool retry_later(const JobKey& key, const Error& error);
  // The timer: enqueues each job whose back-off has passed, and sweeps.
  void keep_time(std::stop_token stop);
  // Tells the metrics how many jobs wait or run; called with mutex_ held.
  void report_depth();

  GatewayStore& store_;
  const Engine& engine_;
  Metrics& metrics_;
  RetryPolicy retries_;
  LeasePolicy leases_;
  unsigned worker_count_;
  std::string holder_;  // this runner's name on the leases it takes
  mutable std::mutex mutex_;
  std::map<JobKey, std::stop_source> running_;  // guarded by mutex_
  std::size_t waiting_ = 0;                      // guarded by mutex_
  bool closing_ = false;                         // guarded by mutex_
  std::map<JobKey, int> attempts_;               // failed attempts of jobs being retried; guarded by mutex_
  std::multimap<std::chrono::steady_clock::time_point, JobKey> due_;  // guarded by mutex_
  std::condition_variable_any due_changed_;
  WorkerPool workers_;  // its threads end before the members they use
  std::jthread timer_;  // last: stops before the workers it hands jobs to
};

}  // namespace quilo::gateway
