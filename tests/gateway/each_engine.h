// SPDX-License-Identifier: MIT
// Tests that run once on each database engine the gateway keeps its state
// in: SQLite in a folder, and PostgreSQL on a server the test starts for
// itself. Instantiate with ::testing::Values("sqlite", "postgres").
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "gateway/sql_database.h"
#include "support/temp_dir.h"
#include "throwaway_postgres.h"

namespace quilo::test {

class OnEachEngine : public ::testing::TestWithParam<std::string> {
 protected:
  void SetUp() override;
  // Where a new, empty database is: a file path or a libpq connection string.
  std::string fresh_address();
  // A connection to the database at `address`, as a new instance would make.
  std::unique_ptr<gateway::SqlDatabase> connect(const std::string& address);

 private:
  TempDir folder_;
  std::unique_ptr<ThrowawayPostgres> postgres_;
  int files_ = 0;
};

// Names each instantiated case by its engine.
inline std::string engine_name(const ::testing::TestParamInfo<std::string>& engine) { return engine.param; }

}  // namespace quilo::test
