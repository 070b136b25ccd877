// SPDX-License-Identifier: MIT
#include "storage/settings_table.h"

#include "storage/sqlite.h"

namespace quilo {

Result<std::optional<std::string>> get_setting(sqlite3* db, std::string_view key) {
  auto select = TRY(Statement::prepare(db, "SELECT value FROM settings WHERE name=?1"));
  TRY(select.bind(1, key));
  // No row means the key is absent; name is the conflict target of the upsert, so at most one row
  // matches.
  if (!TRY(select.step())) return std::nullopt;
  return select.text(0);
}

Result<void> put_setting(sqlite3* db, std::string_view key, std::string_view value) {
  // ON CONFLICT updates in place, so a replaced value keeps its rowid and therefore its place in
  // list_settings.
  auto upsert = TRY(Statement::prepare(
      db, "INSERT INTO settings VALUES (?1,?2) ON CONFLICT(name) DO UPDATE SET value=excluded.value"));
  TRY(upsert.bind(1, key));
  TRY(upsert.bind(2, value));
  TRY(upsert.step());
  return {};
}

Result<void> put_setting_once(sqlite3* db, std::string_view key, std::string_view value) {
  // An existing key keeps its old value: the first writer wins.
  auto insert = TRY(Statement::prepare(db, "INSERT OR IGNORE INTO settings VALUES (?1,?2)"));
  TRY(insert.bind(1, key));
  TRY(insert.bind(2, value));
  TRY(insert.step());
  return {};
}

Result<bool> erase_setting(sqlite3* db, std::string_view key, std::optional<std::string_view> value) {
  // With a value the delete only happens while the key still holds it, e.g. erasing "k" with "a"
  // while it holds "b" returns false.
  auto remove = TRY(Statement::prepare(
      db, value ? "DELETE FROM settings WHERE name=?1 AND value=?2" : "DELETE FROM settings WHERE name=?1"));
  TRY(remove.bind(1, key));
  if (value) TRY(remove.bind(2, *value));
  TRY(remove.step());
  // Counts the rows of the most recent completed statement on this connection, which is this
  // delete.
  return sqlite3_changes(db) > 0;
}

Result<std::vector<std::pair<std::string, std::string>>> list_settings(sqlite3* db, std::string_view prefix) {
  // A plain prefix comparison: GLOB and LIKE would read "*", "?" or "%" in a key as patterns.
  auto rows = TRY(Statement::prepare(
      db, "SELECT name,value FROM settings WHERE substr(name,1,length(?1))=?1 ORDER BY rowid"));
  // "ui_" matches "ui_service" and "ui_services"; rowid order is insertion order.
  TRY(rows.bind(1, prefix));
  std::vector<std::pair<std::string, std::string>> found;
  while (TRY(rows.step())) found.emplace_back(rows.text(0), rows.text(1));
  return found;
}

}  // namespace quilo
