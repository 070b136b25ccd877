// SPDX-License-Identifier: MIT
#include "gateway/sqlite_database.h"

#include <string>

#include "storage/transaction.h"

namespace quilo::gateway {

namespace {

// Holds the database mutex for its whole life, so every session, with or without a transaction,
// has the single connection to itself.
class SqliteSession final : public SqlSession {
 public:
  SqliteSession(sqlite3* db, std::unique_lock<std::mutex> lock, std::optional<Transaction> transaction)
      : db_(db), lock_(std::move(lock)), transaction_(std::move(transaction)) {}

  Result<std::vector<SqlRow>> query(std::string_view sql, const std::vector<SqlValue>& values) override {
    auto statement = TRY(bound(sql, values));
    std::vector<SqlRow> rows;
    // step() answers false once the rows run out; each row copies every column, keeping NULL apart
    // from empty text.
    while (TRY(statement.step())) {
      SqlRow row;
      for (int column = 0; column < statement.columns(); ++column) {
        if (statement.is_null(column)) {
          row.cells.emplace_back();
        } else {
          row.cells.emplace_back(statement.text(column));
        }
      }
      rows.push_back(std::move(row));
    }
    return rows;
  }

  Result<int> change(std::string_view sql, const std::vector<SqlValue>& values) override {
    auto statement = TRY(bound(sql, values));
    TRY(statement.step());
    // Counts the rows changed by the latest statement on the connection, which the held mutex
    // makes this one.
    return sqlite3_changes(db_);
  }

  Result<void> script(std::string_view sql) override { return execute(db_, std::string(sql).c_str()); }

  // Resetting transaction_ after committing keeps the destructor from rolling back; a second call,
  // or a call on a plain session, does nothing.
  Result<void> commit() override {
    if (!transaction_) return {};
    auto committed = transaction_->commit();
    transaction_.reset();
    return committed;
  }

 private:
  Result<Statement> bound(std::string_view sql, const std::vector<SqlValue>& values) {
    auto statement = TRY(Statement::prepare(db_, sql));
    for (std::size_t i = 0; i < values.size(); ++i) {
      // Parameters are numbered from 1, so values[0] fills "?1".
      TRY(std::visit([&](const auto& value) { return statement.bind(static_cast<int>(i) + 1, value); }, values[i]));
    }
    return statement;
  }

  sqlite3* db_;
  std::unique_lock<std::mutex> lock_;
  std::optional<Transaction> transaction_;  // destroyed before lock_ lets go
};

}  // namespace

Result<std::unique_ptr<SqliteDatabase>> SqliteDatabase::open(const std::filesystem::path& file) {
  sqlite3* raw = nullptr;
  int opened = sqlite3_open_v2(file.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX,
                               nullptr);
  // Wrapped before the result is checked, so a handle left by a failed open is still closed, after
  // its error message has been read.
  SqliteHandle db(raw);
  if (opened != SQLITE_OK) return fail(storage_error(db.get()));
  // WAL keeps readers of other tools (backups, a look with sqlite3) from
  // blocking the gateway's writes.
  TRY(execute(db.get(), "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL; PRAGMA busy_timeout=5000;"));
  return std::unique_ptr<SqliteDatabase>(new SqliteDatabase(std::move(db)));
}

Result<std::unique_ptr<SqlSession>> SqliteDatabase::transaction() {
  // The mutex is taken before BEGIN, so the transaction starts only once no other session holds
  // the connection.
  std::unique_lock lock(mutex_);
  auto transaction = TRY(Transaction::begin(db_.get()));
  return std::make_unique<SqliteSession>(db_.get(), std::move(lock), std::move(transaction));
}

Result<std::unique_ptr<SqlSession>> SqliteDatabase::session() {
  return std::make_unique<SqliteSession>(db_.get(), std::unique_lock(mutex_), std::nullopt);
}

const SqlDialect& SqliteDatabase::dialect() const {
  // Both lock clauses are empty: with one session at a time on the connection, no other session
  // can be holding rows.
  static constexpr SqlDialect sqlite{
      .generated_key = "INTEGER PRIMARY KEY", .unix_now = "(unixepoch())", .lock_rows = "", .skip_locked = ""};
  return sqlite;
}

Result<int> SqliteDatabase::schema_version(SqlSession& migrating) {
  auto rows = TRY(migrating.query("PRAGMA user_version", {}));
  // user_version is 0 in a new file; an empty answer also reads as 0.
  return rows.empty() ? 0 : static_cast<int>(rows[0].integer(0));
}

Result<void> SqliteDatabase::set_schema_version(SqlSession& migrating, int version) {
  return migrating.script("PRAGMA user_version=" + std::to_string(version));
}

}  // namespace quilo::gateway
