// SPDX-License-Identifier: MIT
// Thin RAII over SQLite prepared statements. Every SQLite failure becomes
// "storage_error"; the detail stays in the message for diagnostics.
#pragma once

#include <sqlite3.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "core/result.h"

namespace quilo {

struct SqliteClose {
  void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
};
using SqliteHandle = std::unique_ptr<sqlite3, SqliteClose>;

// "storage_error" carrying the connection's last message.
Error storage_error(sqlite3* db);

class Statement {
 public:
  static Result<Statement> prepare(sqlite3* db, std::string_view sql);

  // Binds parameter `index` (1-based).
  Result<void> bind(int index, std::string_view text);
  Result<void> bind(int index, std::int64_t number);
  // One step: true when a row is ready, false when done.
  Result<bool> step();
  // Column values of the current row; text of a NULL column is empty.
  std::string text(int column) const;
  std::int64_t integer(int column) const;
  bool is_null(int column) const;
  // How many columns each row of the statement has.
  int columns() const;

 private:
  struct Finalize {
    void operator()(sqlite3_stmt* s) const { sqlite3_finalize(s); }
  };
  Statement(sqlite3* db, sqlite3_stmt* statement) : db_(db), statement_(statement) {}
  sqlite3* db_;
  std::unique_ptr<sqlite3_stmt, Finalize> statement_;
};

// Runs a batch of statements that answer no rows.
Result<void> execute(sqlite3* db, const char* sql);

}  // namespace quilo
