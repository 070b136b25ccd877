// SPDX-License-Identifier: MIT
#include "storage/store.h"

#include "storage/private_folder.h"
#include "storage/settings_table.h"

namespace quilo {

namespace {

constexpr int busy_timeout_ms = 5000;

constexpr const char* create_version_1 =
    "BEGIN; CREATE TABLE settings (name TEXT PRIMARY KEY, value TEXT NOT NULL); PRAGMA user_version=1; COMMIT;";

// Its own scope so that no statement is still running when the creation
// batch commits.
Result<std::int64_t> read_user_version(sqlite3* db) {
  auto query = TRY(Statement::prepare(db, "PRAGMA user_version"));
  if (!TRY(query.step())) return fail(storage_error(db));
  return query.integer(0);
}

}  // namespace

Result<std::unique_ptr<Store>> Store::open(const std::filesystem::path& folder) {
  TRY(create_private_folder(folder));
  std::string file = (folder / "settings.sqlite").string();
  sqlite3* raw = nullptr;
  int status = sqlite3_open_v2(file.c_str(), &raw,
                               SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX,
                               nullptr);
  SqliteHandle db(raw);
  if (status != SQLITE_OK) return fail("storage_error", file + ": " + (raw ? sqlite3_errmsg(raw) : "cannot open"));
  // Another program reading the file (a backup, the sqlite3 shell) holds its
  // lock for moments; waiting a little beats failing the user's command.
  sqlite3_busy_timeout(db.get(), busy_timeout_ms);

  switch (TRY(read_user_version(db.get()))) {
    case 0:
      TRY(execute(db.get(), create_version_1));
      break;
    case 1:
      break;
    default:
      return fail("unsupported_settings_version", "unsupported settings version");
  }
  // Write-ahead log with a full sync: a commit returns only once it is on
  // disk, as with the default rollback journal, but costs one flush instead
  // of several (history is written after every translation). Set after the
  // version check, which must leave a newer program's file untouched.
  TRY(execute(db.get(), "PRAGMA journal_mode=WAL; PRAGMA synchronous=FULL;"));
  return std::unique_ptr<Store>(new Store(std::move(db)));
}

Result<std::optional<std::string>> Store::read(std::string_view key) {
  return locked([&](sqlite3* db) { return get_setting(db, key); });
}

Result<void> Store::write(std::string_view key, std::string_view value) {
  return locked([&](sqlite3* db) { return put_setting(db, key, value); });
}

}  // namespace quilo
