// SPDX-License-Identifier: MIT
// The settings database: one SQLite connection behind one mutex for the whole
// run. Key-value reads and writes of the `settings` table, and locked access
// for modules that run their own statements.
#pragma once

#include <sqlite3.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

#include "core/poison_on_unwind.h"
#include "core/result.h"
#include "storage/sqlite.h"

namespace quilo {

class Store {
 public:
  // Opens (creating folder and file when missing) "settings.sqlite" in
  // `folder`. Fails with the file-system or SQLite error, or with
  // "unsupported settings version" for a file of an unknown schema, which is
  // left untouched.
  static Result<std::unique_ptr<Store>> open(const std::filesystem::path& folder);

  Store(const Store&) = delete;
  Store& operator=(const Store&) = delete;

  // The value stored under `key`, or nullopt; "storage_error" on failure.
  Result<std::optional<std::string>> read(std::string_view key);
  // Inserts or replaces the value of `key`; "storage_error" on failure.
  Result<void> write(std::string_view key, std::string_view value);

  // Runs `body(connection)` holding the lock; its Result is returned.
  // "storage_error" without running it when an earlier holder failed while
  // holding the lock (it left by an exception): the connection may be
  // mid-transaction, so nobody may use it again.
  template <class Body>
  auto locked(Body&& body) -> std::invoke_result_t<Body, sqlite3*>;

 private:
  explicit Store(SqliteHandle db) : db_(std::move(db)) {}

  std::mutex mutex_;
  bool poisoned_ = false;  // guarded by mutex_
  SqliteHandle db_;
};

template <class Body>
auto Store::locked(Body&& body) -> std::invoke_result_t<Body, sqlite3*> {
  std::lock_guard lock(mutex_);
  if (poisoned_) return fail("storage_error", "settings lock poisoned");
  PoisonOnUnwind guard(poisoned_);
  return std::forward<Body>(body)(db_.get());
}

}  // namespace quilo
