// SPDX-License-Identifier: MIT
#include "gateway/postgres_database.h"

#include <cctype>

namespace quilo::gateway {

namespace {

struct ClearResult {
  void operator()(PGresult* result) const { PQclear(result); }
};
using ResultHandle = std::unique_ptr<PGresult, ClearResult>;

// PQerrorMessage ends with a newline; trailing whitespace is trimmed so the error message stays on
// one line.
Error storage_error(PGconn* connection) {
  std::string message = PQerrorMessage(connection);
  while (!message.empty() && std::isspace(static_cast<unsigned char>(message.back()))) message.pop_back();
  return {"storage_error", message};
}

// "?1" becomes "$1": the statements are written once for both engines, and
// none holds a question mark inside a quoted text.
std::string numbered_parameters(std::string_view sql) {
  std::string out(sql);
  // Only a '?' followed by a digit changes, and the digits stay, so "?12" becomes "$12"; a final
  // '?' or one before a non-digit is kept.
  for (std::size_t i = 0; i + 1 < out.size(); ++i) {
    if (out[i] == '?' && std::isdigit(static_cast<unsigned char>(out[i + 1]))) out[i] = '$';
  }
  return out;
}

// A session holds one pooled connection from take() until it is destroyed; one opened by
// transaction() is inside BEGIN, and destroying it without commit() rolls back.
class PostgresSession final : public SqlSession {
 public:
  PostgresSession(PostgresDatabase& owner, PGconn* connection, bool in_transaction)
      : owner_(owner), connection_(connection), in_transaction_(in_transaction) {}
  ~PostgresSession() override {
    // Rolling back first returns the connection idle; otherwise give_back would find a transaction
    // open and close the connection.
    if (in_transaction_) ResultHandle(PQexec(connection_, "ROLLBACK"));
    owner_.give_back(connection_);
  }

  Result<std::vector<SqlRow>> query(std::string_view sql, const std::vector<SqlValue>& values) override {
    auto result = TRY(run(sql, values));
    // Results come back as text, so integers arrive as decimal strings; a NULL becomes a
    // default-constructed cell.
    std::vector<SqlRow> rows(static_cast<std::size_t>(PQntuples(result.get())));
    for (int r = 0; r < PQntuples(result.get()); ++r) {
      for (int c = 0; c < PQnfields(result.get()); ++c) {
        if (PQgetisnull(result.get(), r, c)) {
          rows[r].cells.emplace_back();
        } else {
          rows[r].cells.emplace_back(PQgetvalue(result.get(), r, c));
        }
      }
    }
    return rows;
  }

  Result<int> change(std::string_view sql, const std::vector<SqlValue>& values) override {
    auto result = TRY(run(sql, values));
    // PQcmdTuples gives the affected-row count as text, which is empty for commands without one;
    // atoi turns that into 0.
    return std::atoi(PQcmdTuples(result.get()));
  }

  // No parameters and no "?n" rewriting; PQexec also accepts several statements separated by
  // semicolons.
  Result<void> script(std::string_view sql) override {
    ResultHandle result(PQexec(connection_, std::string(sql).c_str()));
    if (PQresultStatus(result.get()) != PGRES_COMMAND_OK && PQresultStatus(result.get()) != PGRES_TUPLES_OK) {
      return fail(storage_error(connection_));
    }
    return {};
  }

  Result<void> commit() override {
    if (!in_transaction_) return {};
    // Cleared before COMMIT, so the destructor never issues ROLLBACK, even when COMMIT fails.
    in_transaction_ = false;
    return script("COMMIT");
  }

 private:
  Result<ResultHandle> run(std::string_view sql, const std::vector<SqlValue>& values) {
    std::vector<std::string> texts;
    texts.reserve(values.size());
    for (const SqlValue& value : values) {
      // Every value is sent as text, with strings as they are and integers in decimal (42 becomes
      // "42"); texts owns the strings so that the pointers stay valid through PQexecParams.
      texts.push_back(std::holds_alternative<std::string>(value) ? std::get<std::string>(value)
                                                                 : std::to_string(std::get<std::int64_t>(value)));
    }
    std::vector<const char*> pointers;
    for (const std::string& text : texts) pointers.push_back(text.c_str());
    // Null types, lengths and formats send text parameters whose types the server infers; the
    // final 0 asks for text results.
    ResultHandle result(PQexecParams(connection_, numbered_parameters(sql).c_str(), static_cast<int>(pointers.size()),
                                     nullptr, pointers.data(), nullptr, nullptr, 0));
    if (PQresultStatus(result.get()) != PGRES_COMMAND_OK && PQresultStatus(result.get()) != PGRES_TUPLES_OK) {
      return fail(storage_error(connection_));
    }
    return result;
  }

  PostgresDatabase& owner_;
  PGconn* connection_;
  bool in_transaction_;
};

}  // namespace

Result<std::unique_ptr<PostgresDatabase>> PostgresDatabase::open(const std::string& address, unsigned connections) {
  // A request for 0 connections still gets a pool of one.
  std::unique_ptr<PostgresDatabase> database(new PostgresDatabase(address, std::max(connections, 1u)));
  // Connecting once here makes a bad address or unreachable server fail at open rather than at the
  // first query; the connection then waits idle for reuse.
  PGconn* first = TRY(database->take());
  database->give_back(first);
  return database;
}

PostgresDatabase::~PostgresDatabase() {
  for (PGconn* connection : idle_) PQfinish(connection);
}

Result<PGconn*> PostgresDatabase::take() {
  std::unique_lock lock(mutex_);
  // Waits until a connection is given back idle or the pool is below most_ open connections.
  returned_.wait(lock, [&] { return !idle_.empty() || open_ < most_; });
  if (!idle_.empty()) {
    PGconn* connection = idle_.back();
    idle_.pop_back();
    return connection;
  }
  // The slot is counted before unlocking, so concurrent takers cannot exceed most_ while this
  // thread connects outside the lock.
  ++open_;
  lock.unlock();
  PGconn* connection = PQconnectdb(address_.c_str());
  if (PQstatus(connection) != CONNECTION_OK) {
    Error error = storage_error(connection);
    // A failed connection is finished by give_back, which also frees the counted slot and wakes a
    // waiter.
    give_back(connection);
    return fail(std::move(error));
  }
  // The server's notices ("already exists, skipping") would break the
  // gateway's one-JSON-object-a-line log.
  PQsetNoticeProcessor(connection, [](void*, const char*) {}, nullptr);
  return connection;
}

void PostgresDatabase::give_back(PGconn* connection) {
  // Only connections that are OK and outside any transaction are reused; others are closed and
  // their slot freed.
  bool usable = PQstatus(connection) == CONNECTION_OK && PQtransactionStatus(connection) == PQTRANS_IDLE;
  if (!usable) PQfinish(connection);
  {
    std::lock_guard lock(mutex_);
    if (usable) {
      idle_.push_back(connection);
    } else {
      --open_;
    }
  }
  // One waiter is woken, since exactly one connection or one slot became available.
  returned_.notify_one();
}

Result<std::unique_ptr<SqlSession>> PostgresDatabase::transaction() {
  PGconn* connection = TRY(take());
  ResultHandle begun(PQexec(connection, "BEGIN"));
  if (PQresultStatus(begun.get()) != PGRES_COMMAND_OK) {
    Error error = storage_error(connection);
    give_back(connection);
    return fail(std::move(error));
  }
  return std::make_unique<PostgresSession>(*this, connection, true);
}

Result<std::unique_ptr<SqlSession>> PostgresDatabase::session() {
  return std::make_unique<PostgresSession>(*this, TRY(take()), false);
}

const SqlDialect& PostgresDatabase::dialect() const {
  static constexpr SqlDialect postgres{.generated_key = "BIGINT GENERATED BY DEFAULT AS IDENTITY PRIMARY KEY",
                                       .unix_now = "(extract(epoch FROM now())::bigint)",
                                       .lock_rows = "FOR UPDATE",
                                       .skip_locked = "FOR UPDATE SKIP LOCKED"};
  return postgres;
}

// The advisory lock is transaction-scoped, so it is held until the migrating session commits or
// rolls back; every instance uses the same key.
Result<int> PostgresDatabase::schema_version(SqlSession& migrating) {
  // Instances starting together take turns: the first migrates, the others
  // then find the schema current.
  TRY(migrating.query("SELECT pg_advisory_xact_lock(?1)", {std::int64_t{0x71756c6f}}));
  TRY(migrating.script("CREATE TABLE IF NOT EXISTS schema_version (version INTEGER NOT NULL)"));
  auto rows = TRY(migrating.query("SELECT max(version) FROM schema_version", {}));
  return rows.empty() ? 0 : static_cast<int>(rows[0].integer(0));
}

Result<void> PostgresDatabase::set_schema_version(SqlSession& migrating, int version) {
  // Delete then insert leaves a single row, so the max read in schema_version is this version.
  TRY(migrating.change("DELETE FROM schema_version", {}));
  TRY(migrating.change("INSERT INTO schema_version (version) VALUES (?1)", {std::int64_t{version}}));
  return {};
}

}  // namespace quilo::gateway
