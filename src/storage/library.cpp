// SPDX-License-Identifier: MIT
#include "storage/library.h"

#include <initializer_list>

#include "core/unicode_text.h"
#include "storage/settings_keys.h"
#include "storage/settings_table.h"
#include "storage/sqlite.h"
#include "storage/transaction.h"

namespace quilo {

namespace {

// The unique key lets an owner hold a given source and result pair only once per kind. The index
// serves reads of one owner and kind, newest id first.
constexpr const char* create_clips =
    "CREATE TABLE IF NOT EXISTS scoped_clips (\n"
    "id INTEGER PRIMARY KEY, owner TEXT NOT NULL, kind TEXT NOT NULL,\n"
    "source TEXT NOT NULL, result TEXT NOT NULL, UNIQUE(owner,kind,source,result)\n"
    ");\n"
    "CREATE INDEX IF NOT EXISTS scoped_clips_recent ON scoped_clips(owner,kind,id DESC);";

// Prepares `sql` with `texts` bound as parameters 1, 2, ...
Result<Statement> bound(sqlite3* db, std::string_view sql, std::initializer_list<std::string_view> texts) {
  // Texts bind in order to ?1, ?2, and so on; the SQL may use one number more than once, as the
  // trimming DELETE does with ?1.
  auto statement = TRY(Statement::prepare(db, sql));
  int index = 1;
  for (std::string_view text : texts) TRY(statement.bind(index++, text));
  return statement;
}

// Runs a statement that answers no rows.
Result<void> run(sqlite3* db, std::string_view sql, std::initializer_list<std::string_view> texts) {
  auto statement = TRY(bound(db, sql, texts));
  TRY(statement.step());
  return {};
}

// Runs a statement that answers one row holding one truth value.
Result<bool> ask(sqlite3* db, std::string_view sql, std::initializer_list<std::string_view> texts) {
  auto statement = TRY(bound(db, sql, texts));
  // A query that yields no row at all is reported as a storage error rather than false.
  if (!TRY(statement.step())) return fail(storage_error(db));
  return statement.integer(0) != 0;
}

}  // namespace

Result<void> ensure_clips(sqlite3* db) { return execute(db, create_clips); }

Result<bool> remember_history(sqlite3* db, std::string_view owner) {
  // Only the stored text "true" turns history on; anything else turns it off.
  return TRY(get_setting(db, settings_key::ui_remember(owner))) == "true";
}

Result<bool> record_recent(sqlite3* db, std::string_view owner, std::string_view source, std::string_view result) {
  // Every early return rolls the transaction back: a failure changes nothing.
  auto transaction = TRY(Transaction::begin(db));
  // The setting is read inside the transaction. When history is off, or either text is blank,
  // nothing is stored and the answer is false.
  if (!TRY(remember_history(db, owner)) || is_blank(source) || is_blank(result)) return false;
  TRY(ensure_clips(db));
  // Replacing an equal pair gives it a new, highest id: it moves to the top.
  TRY(run(db, "INSERT OR REPLACE INTO scoped_clips(owner,kind,source,result) VALUES (?1,'recent',?2,?3)",
          {owner, source, result}));
  // Keeps the 100 newest recent entries of this owner: the 101st insert drops the one with the
  // lowest id. Favorites and other owners are untouched.
  TRY(run(db,
          "DELETE FROM scoped_clips WHERE owner=?1 AND kind='recent' AND id NOT IN\n"
          "(SELECT id FROM scoped_clips WHERE owner=?1 AND kind='recent' ORDER BY id DESC LIMIT 100)",
          {owner}));
  TRY(transaction.commit());
  return true;
}

// REPLACE deletes an equal favorite and inserts it again with a new, highest id, so it moves to
// the top of list_clips.
Result<void> put_favorite_on_top(sqlite3* db, std::string_view owner, std::string_view source,
                                 std::string_view result) {
  return run(db, "INSERT OR REPLACE INTO scoped_clips(owner,kind,source,result) VALUES (?1,'favorite',?2,?3)",
             {owner, source, result});
}

// IGNORE leaves an existing equal favorite where it is, at its old id and place.
Result<void> keep_favorite(sqlite3* db, std::string_view owner, std::string_view source, std::string_view result) {
  return run(db, "INSERT OR IGNORE INTO scoped_clips(owner,kind,source,result) VALUES(?1,'favorite',?2,?3)",
             {owner, source, result});
}

Result<void> remove_favorite(sqlite3* db, std::string_view owner, std::string_view source, std::string_view result) {
  return run(db, "DELETE FROM scoped_clips WHERE owner=?1 AND kind='favorite' AND source=?2 AND result=?3",
             {owner, source, result});
}

Result<bool> is_favorite(sqlite3* db, std::string_view owner, std::string_view source, std::string_view result) {
  return ask(db,
             "SELECT EXISTS(SELECT 1 FROM scoped_clips WHERE owner=?1 AND kind='favorite' AND source=?2 AND result=?3)",
             {owner, source, result});
}

Result<void> clear_clips(sqlite3* db, std::string_view owner, std::string_view kind) {
  return run(db, "DELETE FROM scoped_clips WHERE owner=?1 AND kind=?2", {owner, kind});
}

// `pairs` is a JSON array of two-element arrays, such as [["hello","你好"],["a","b"]]. Each element
// names one source and result pair to delete.
Result<void> delete_clips(sqlite3* db, std::string_view owner, std::string_view kind, std::string_view pairs) {
  return run(db,
             "DELETE FROM scoped_clips WHERE owner=?1 AND kind=?2 AND (source,result) IN\n"
             "(SELECT json_extract(value,'$[0]'),json_extract(value,'$[1]') FROM json_each(?3))",
             {owner, kind, pairs});
}

// Both kinds come back together in one list, newest id first.
Result<std::vector<Clip>> list_clips(sqlite3* db, std::string_view owner) {
  auto rows = TRY(bound(db, "SELECT kind,source,result FROM scoped_clips WHERE owner=?1 ORDER BY id DESC", {owner}));
  std::vector<Clip> clips;
  while (TRY(rows.step())) clips.push_back({rows.text(0), rows.text(1), rows.text(2)});
  return clips;
}

}  // namespace quilo
