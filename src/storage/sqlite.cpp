// SPDX-License-Identifier: MIT
#include "storage/sqlite.h"

namespace quilo {

// A connection that failed to open may be null, so the message cannot come from it.
Error storage_error(sqlite3* db) { return Error{"storage_error", db ? sqlite3_errmsg(db) : "no connection"}; }

Result<Statement> Statement::prepare(sqlite3* db, std::string_view sql) {
  sqlite3_stmt* statement = nullptr;
  // The explicit length lets the view lack a terminator; only the first statement in `sql` is
  // compiled.
  if (sqlite3_prepare_v2(db, sql.data(), static_cast<int>(sql.size()), &statement, nullptr) != SQLITE_OK) {
    // Finalizing a null statement is a harmless no-op, so this is fine whatever prepare left.
    sqlite3_finalize(statement);
    return fail(storage_error(db));
  }
  return Statement(db, statement);
}

Result<void> Statement::bind(int index, std::string_view text) {
  // SQLITE_TRANSIENT makes SQLite copy the text, so the view may end right after binding.
  if (sqlite3_bind_text(statement_.get(), index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT) !=
      SQLITE_OK) {
    return fail(storage_error(db_));
  }
  return {};
}

Result<void> Statement::bind(int index, std::int64_t number) {
  if (sqlite3_bind_int64(statement_.get(), index, number) != SQLITE_OK) return fail(storage_error(db_));
  return {};
}

Result<bool> Statement::step() {
  // Any code but ROW or DONE, busy included, is a storage error.
  switch (sqlite3_step(statement_.get())) {
    case SQLITE_ROW:
      return true;
    case SQLITE_DONE:
      return false;
    default:
      return fail(storage_error(db_));
  }
}

std::string Statement::text(int column) const {
  // The bytes are read after the text so the length matches it; a NULL column reads as an empty
  // string, which is_null tells apart.
  auto* bytes = reinterpret_cast<const char*>(sqlite3_column_text(statement_.get(), column));
  return bytes ? std::string(bytes, sqlite3_column_bytes(statement_.get(), column)) : std::string();
}

// A NULL column reads as 0.
std::int64_t Statement::integer(int column) const { return sqlite3_column_int64(statement_.get(), column); }

bool Statement::is_null(int column) const { return sqlite3_column_type(statement_.get(), column) == SQLITE_NULL; }

int Statement::columns() const { return sqlite3_column_count(statement_.get()); }

Result<void> execute(sqlite3* db, const char* sql) {
  // sqlite3_exec runs every statement in `sql`; its own message is not asked for, the connection's
  // is used.
  if (sqlite3_exec(db, sql, nullptr, nullptr, nullptr) != SQLITE_OK) return fail(storage_error(db));
  return {};
}

}  // namespace quilo
