// SPDX-License-Identifier: MIT
// One SQLite transaction on a connection whose Store lock the caller holds.
// Rolled back when it goes out of scope uncommitted, so an operation that
// returns early on a failure leaves the database as it found it.
#pragma once

#include <sqlite3.h>

#include <memory>

#include "core/result.h"

namespace quilo {

class Transaction {
 public:
  // Begins a write transaction, holding the database's write lock from the
  // start (waiting for it up to the connection's busy time-out);
  // "storage_error" when SQLite refuses (the lock stays taken, or a
  // transaction is already open on the connection).
  static Result<Transaction> begin(sqlite3* db);

  // Makes the changes permanent; "storage_error" on failure, after which
  // they are rolled back with the transaction.
  Result<void> commit();

 private:
  struct Rollback {
    void operator()(sqlite3* db) const;
  };
  explicit Transaction(sqlite3* db) : open_(db) {}
  std::unique_ptr<sqlite3, Rollback> open_;  // the connection while uncommitted
};

}  // namespace quilo
