// SPDX-License-Identifier: MIT
// A PostgreSQL server of the test's own: a fresh cluster in a temporary
// folder, reached only through a Unix socket in that folder, removed with it.
// The server refuses to run as root, so under root it runs as the
// "postgres" account Debian's package makes.
#pragma once

#include <string>

#include "core/result.h"
#include "support/temp_dir.h"

namespace quilo::test {

class ThrowawayPostgres {
 public:
  // Makes and starts the cluster; "postgres_failed" with initdb's or
  // pg_ctl's words when it cannot.
  static Result<std::unique_ptr<ThrowawayPostgres>> start();
  ~ThrowawayPostgres();

  // A fresh, empty database; its libpq connection string.
  Result<std::string> fresh_database();

 private:
  ThrowawayPostgres() = default;
  std::string address(const std::string& database) const;

  TempDir folder_;
  int databases_ = 0;
};

}  // namespace quilo::test
