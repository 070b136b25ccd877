// SPDX-License-Identifier: MIT
// Runs queued translation jobs on a pool of workers: claims a job, asks the
// engine, writes the outcome. A job cancelled while its engine works has its
// upstream call stopped. On shutdown, running jobs are handed back to the
// queue for the next run instead of being reported as failed.
#pragma once

#include <map>
#include <mutex>
#include <stop_token>

#include "core/worker_pool.h"
#include "gateway/engine.h"
#include "gateway/metrics.h"
#include "gateway/records.h"
#include "gateway/store.h"

namespace quilo::gateway {

class JobRunner {
 public:
  // `store`, `engine` and `metrics` must outlive the runner.
  JobRunner(GatewayStore& store, const Engine& engine, Metrics& metrics, unsigned workers);
  // Stops every running job (each goes back to queued), leaves queued ones
  // for the next run, and joins the workers.
  ~JobRunner();

  // Runs the job when a worker is free; a job no longer queued by then is
  // skipped.
  void enqueue(JobKey key);
  // Stops the engine call of the job if one runs here; its state has already
  // been set to cancelled by the caller.
  void stop(const JobKey& key);

 private:
  void run(const JobKey& key);
  // Tells the metrics how many jobs wait or run; called with mutex_ held.
  void report_depth();

  GatewayStore& store_;
  const Engine& engine_;
  Metrics& metrics_;
  mutable std::mutex mutex_;
  std::map<JobKey, std::stop_source> running_;  // guarded by mutex_
  std::size_t waiting_ = 0;                      // guarded by mutex_
  bool closing_ = false;                         // guarded by mutex_
  WorkerPool workers_;  // last: its threads end before the members they use
};

}  // namespace quilo::gateway
