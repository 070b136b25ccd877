// SPDX-License-Identifier: MIT
// The gateway's database on a PostgreSQL server, shared by every instance
// given the same connection address. A few connections are opened as they
// are needed and kept; a session waits for one when all are taken.
#pragma once

#include <libpq-fe.h>

#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "gateway/sql_database.h"

namespace quilo::gateway {

class PostgresDatabase final : public SqlDatabase {
 public:
  // `address`: a libpq connection string or URI ("postgresql://…",
  // "host=/run/postgresql dbname=quilo"). Connects once to find out whether
  // the server answers.
  static Result<std::unique_ptr<PostgresDatabase>> open(const std::string& address, unsigned connections);
  ~PostgresDatabase() override;

  Result<std::unique_ptr<SqlSession>> transaction() override;
  Result<std::unique_ptr<SqlSession>> session() override;
  const SqlDialect& dialect() const override;
  Result<int> schema_version(SqlSession& migrating) override;
  Result<void> set_schema_version(SqlSession& migrating, int version) override;

  // Takes a connection back from a session; a broken one is closed.
  void give_back(PGconn* connection);

 private:
  PostgresDatabase(std::string address, unsigned connections)
      : address_(std::move(address)), most_(connections) {}
  Result<PGconn*> take();

  std::string address_;
  unsigned most_;
  std::mutex mutex_;
  std::condition_variable returned_;
  std::vector<PGconn*> idle_;  // guarded by mutex_
  unsigned open_ = 0;          // connections made and not closed; guarded by mutex_
};

}  // namespace quilo::gateway
