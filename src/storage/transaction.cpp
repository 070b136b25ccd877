// SPDX-License-Identifier: MIT
#include "storage/transaction.h"

#include "storage/sqlite.h"

namespace quilo {

Result<Transaction> Transaction::begin(sqlite3* db) {
  // The write lock is taken at the start, where waiting for it is harmless,
  // not at the first write, where a busy database could only fail the
  // transaction halfway.
  TRY(execute(db, "BEGIN IMMEDIATE"));
  return Transaction(db);
}

Result<void> Transaction::commit() {
  TRY(execute(open_.get(), "COMMIT"));
  open_.release();
  return {};
}

void Transaction::Rollback::operator()(sqlite3* db) const {
  // Some failures (a full disk, an I/O error) end the transaction inside
  // SQLite already; then there is nothing left to roll back.
  if (sqlite3_get_autocommit(db)) return;
  // A rollback that fails leaves the transaction open: the next BEGIN on the
  // connection fails and reports "storage_error" instead of mixing changes.
  sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
}

}  // namespace quilo
