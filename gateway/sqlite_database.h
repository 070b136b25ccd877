// SPDX-License-Identifier: MIT
// The gateway's database as one SQLite file in its data folder: one
// connection, taken by one session at a time.
#pragma once

#include <filesystem>
#include <memory>
#include <mutex>

#include "gateway/sql_database.h"
#include "storage/sqlite.h"

namespace quilo::gateway {

class SqliteDatabase final : public SqlDatabase {
 public:
  // Opens the file, creating it when missing.
  static Result<std::unique_ptr<SqliteDatabase>> open(const std::filesystem::path& file);

  Result<std::unique_ptr<SqlSession>> transaction() override;
  Result<std::unique_ptr<SqlSession>> session() override;
  const SqlDialect& dialect() const override;
  Result<int> schema_version(SqlSession& migrating) override;
  Result<void> set_schema_version(SqlSession& migrating, int version) override;

 private:
  explicit SqliteDatabase(SqliteHandle db) : db_(std::move(db)) {}
  SqliteHandle db_;
  std::mutex mutex_;  // held by the session using db_
};

}  // namespace quilo::gateway
