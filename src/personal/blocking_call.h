// SPDX-License-Identifier: MIT
// Runs one job on the blocking pool and waits for its result, so that work
// which may stall (the secret store, profile saves) stays off the main
// thread's and the async pool's own threads.
#pragma once

#include <future>
#include <type_traits>

#include "core/worker_pool.h"

namespace quilo {

// The job's return value, once it has run on `pool`. Never call it from a
// job of the same pool: with every thread waiting, nothing would run it.
template <class Job>
std::invoke_result_t<Job> call_on(WorkerPool& pool, Job job) {
  auto task = std::make_shared<std::packaged_task<std::invoke_result_t<Job>()>>(std::move(job));
  auto result = task->get_future();
  pool.post([task] { (*task)(); });
  return result.get();
}

}  // namespace quilo
