// SPDX-License-Identifier: MIT
// The one face the gateway's store sees of a SQL database, so that the same
// statements run on SQLite (one machine) and PostgreSQL (several instances
// sharing the work). Statements number their parameters "?1", "?2", …; every
// value travels as text or an integer, and every cell comes back as text.
// Every failure of the database is "storage_error".
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "core/result.h"

namespace quilo::gateway {

using SqlValue = std::variant<std::string, std::int64_t>;

struct SqlRow {
  std::vector<std::optional<std::string>> cells;  // nullopt for NULL
  // A NULL cell reads as empty text or 0.
  std::string text(std::size_t column) const { return cells.at(column).value_or(""); }
  std::int64_t integer(std::size_t column) const;
  bool is_null(std::size_t column) const { return !cells.at(column); }
};

// One connection, held until it goes out of scope; inside a transaction when
// it was begun as one, which is then rolled back unless committed.
class SqlSession {
 public:
  virtual ~SqlSession() = default;
  virtual Result<std::vector<SqlRow>> query(std::string_view sql, const std::vector<SqlValue>& values) = 0;
  // Runs a statement that answers no rows; how many rows it changed.
  virtual Result<int> change(std::string_view sql, const std::vector<SqlValue>& values) = 0;
  // Runs several statements without parameters.
  virtual Result<void> script(std::string_view sql) = 0;
  virtual Result<void> commit() = 0;
};

// The pieces of SQL the two engines spell differently.
struct SqlDialect {
  std::string_view generated_key;  // an integer primary key the database numbers itself
  std::string_view unix_now;       // the current time in whole Unix seconds
  std::string_view lock_rows;      // after a SELECT: hold its rows until the transaction ends
  std::string_view skip_locked;    // after a SELECT: hold its rows, passing over rows others hold
};

class SqlDatabase {
 public:
  virtual ~SqlDatabase() = default;
  virtual Result<std::unique_ptr<SqlSession>> transaction() = 0;
  // A connection whose every statement commits by itself.
  virtual Result<std::unique_ptr<SqlSession>> session() = 0;
  virtual const SqlDialect& dialect() const = 0;
  // The schema version recorded in the database, inside `migrating` (a
  // transaction); no other instance migrates until it ends.
  virtual Result<int> schema_version(SqlSession& migrating) = 0;
  virtual Result<void> set_schema_version(SqlSession& migrating, int version) = 0;
};

}  // namespace quilo::gateway
