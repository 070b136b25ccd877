// SPDX-License-Identifier: MIT
// A real database that also tells the test when something was written to
// it, so a test waits for the job runner's next write instead of polling on
// a timer. Every statement goes to the database it wraps.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>

#include "gateway/sql_database.h"

namespace quilo::test {

// How many sessions that wrote have ended, committed or not. Safe from any
// thread.
class Writes {
 public:
  std::uint64_t count() const;
  // Blocks until count() passes `seen`; false when `give_up` passed first.
  bool await_after(std::uint64_t seen, std::chrono::milliseconds give_up) const;
  void add();

 private:
  mutable std::mutex mutex_;
  mutable std::condition_variable changed_;
  std::uint64_t count_ = 0;  // guarded by mutex_
};

class ObservedDatabase final : public gateway::SqlDatabase {
 public:
  // `writes` is told of every session on `database` that wrote, once it
  // has ended.
  ObservedDatabase(std::unique_ptr<gateway::SqlDatabase> database, std::shared_ptr<Writes> writes)
      : database_(std::move(database)), writes_(std::move(writes)) {}

  Result<std::unique_ptr<gateway::SqlSession>> transaction() override;
  Result<std::unique_ptr<gateway::SqlSession>> session() override;
  const gateway::SqlDialect& dialect() const override { return database_->dialect(); }
  Result<int> schema_version(gateway::SqlSession& migrating) override {
    return database_->schema_version(migrating);
  }
  Result<void> set_schema_version(gateway::SqlSession& migrating, int version) override {
    return database_->set_schema_version(migrating, version);
  }

 private:
  std::unique_ptr<gateway::SqlDatabase> database_;
  std::shared_ptr<Writes> writes_;
};

}  // namespace quilo::test
