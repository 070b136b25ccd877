// SPDX-License-Identifier: MIT
#include "storage/store.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

#include "storage/folder_lock.h"
#include "storage/settings_table.h"
#include "storage/transaction.h"
#include "support/temp_dir.h"

namespace quilo {
namespace {

using test::TempDir;

std::string file_bytes(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

std::int64_t user_version(Store& store) {
  return store
      .locked([](sqlite3* db) -> Result<std::int64_t> {
        auto query = TRY(Statement::prepare(db, "PRAGMA user_version"));
        TRY(query.step());
        return query.integer(0);
      })
      .value();
}

TEST(Store, FirstOpenCreatesFolderAndEmptyVersionOneTable) {
  TempDir dir;
  // Two levels of missing folders, so open must create the parents too.
  auto folder = dir.path() / "a" / "local.quilo.desktop";
  auto store = Store::open(folder);
  ASSERT_TRUE(store) << store.error().message;
  EXPECT_TRUE(std::filesystem::exists(folder / "settings.sqlite"));
  // The folder gets only the owner's read, write and execute bits.
  EXPECT_EQ(std::filesystem::status(folder).permissions(), std::filesystem::perms::owner_all);
  EXPECT_EQ(user_version(**store), 1);
  auto rows = (*store)->locked([](sqlite3* db) -> Result<std::int64_t> {
    auto count = TRY(Statement::prepare(db, "SELECT count(*) FROM settings"));
    TRY(count.step());
    return count.integer(0);
  });
  EXPECT_EQ(rows.value(), 0);
}

TEST(Store, ReopeningKeepsValuesAndVersion) {
  TempDir dir;
  ASSERT_TRUE(Store::open(dir.path()).value()->write("k", "v"));
  auto again = Store::open(dir.path());
  ASSERT_TRUE(again);
  EXPECT_EQ(user_version(**again), 1);
  EXPECT_EQ((*again)->read("k").value(), "v");
}

TEST(Store, ReadsAndWritesKeys) {
  TempDir dir;
  auto store = std::move(Store::open(dir.path()).value());
  EXPECT_EQ(store->read("never").value(), std::nullopt);
  ASSERT_TRUE(store->write("k", "first"));
  ASSERT_TRUE(store->write("k", "second"));
  EXPECT_EQ(store->read("k").value(), "second");
  ASSERT_TRUE(store->write("empty", ""));
  EXPECT_EQ(store->read("empty").value(), std::optional<std::string>(""));
  // Keys and values are bound, never spliced into the statement.
  ASSERT_TRUE(store->write("it's", "'); DROP TABLE settings; --"));
  EXPECT_EQ(store->read("it's").value(), "'); DROP TABLE settings; --");
}

TEST(Store, UnknownVersionFailsAndLeavesTheFileUntouched) {
  // Both the next version and a far-off one are refused.
  for (int version : {2, 7}) {
    TempDir dir;
    {
      auto store = std::move(Store::open(dir.path()).value());
      ASSERT_TRUE(store->write("k", "v"));
      ASSERT_TRUE(store->locked([&](sqlite3* db) {
        return execute(db, ("PRAGMA user_version=" + std::to_string(version)).c_str());
      }));
    }
    // Comparing bytes shows that the refused open neither migrated nor rewrote the file.
    std::string before = file_bytes(dir.path() / "settings.sqlite");
    auto store = Store::open(dir.path());
    ASSERT_FALSE(store) << version;
    EXPECT_EQ(store.error().message, "unsupported settings version");
    EXPECT_EQ(file_bytes(dir.path() / "settings.sqlite"), before);
  }
}

TEST(Store, FolderThatCannotBeCreatedFails) {
  TempDir dir;
  // A regular file sits where a parent folder must go, so the folder below it cannot be created.
  std::ofstream(dir.path() / "file") << "x";
  auto store = Store::open(dir.path() / "file" / "below");
  ASSERT_FALSE(store);
  EXPECT_FALSE(store.error().message.empty());
}

TEST(Store, HolderFailingWhileLockedPoisonsEveryLaterAccess) {
  TempDir dir;
  auto store = std::move(Store::open(dir.path()).value());
  // Only the throw is looked at: the body never answers.
  EXPECT_THROW((void)store->locked([](sqlite3*) -> Result<void> { throw std::runtime_error("holder failed"); }),
               std::runtime_error);
  // After the holder threw, later reads and writes are refused with storage_error.
  EXPECT_EQ(store->read("k").error().code, "storage_error");
  EXPECT_EQ(store->write("k", "v").error().code, "storage_error");
}

TEST(Store, SqliteFailuresAreStorageErrors) {
  TempDir dir;
  auto store = std::move(Store::open(dir.path()).value());
  // Dropping the table makes every later statement on it fail inside SQLite.
  ASSERT_TRUE(store->locked([](sqlite3* db) { return execute(db, "DROP TABLE settings"); }));
  EXPECT_EQ(store->read("k").error().code, "storage_error");
  EXPECT_EQ(store->write("k", "v").error().code, "storage_error");
}

// Another program's connection to the same settings file.
SqliteHandle other_connection(const std::filesystem::path& folder) {
  sqlite3* raw = nullptr;
  sqlite3_open((folder / "settings.sqlite").c_str(), &raw);
  return SqliteHandle(raw);
}

TEST(Store, WaitsForAnotherProgramsWriteInsteadOfFailing) {
  TempDir dir;
  auto store = std::move(Store::open(dir.path()).value());
  SqliteHandle other = other_connection(dir.path());
  // The other connection now holds the write lock with an uncommitted row.
  ASSERT_TRUE(execute(other.get(), "BEGIN IMMEDIATE; INSERT INTO settings VALUES ('other','1');"));
  // Commits after 300 ms, while the store's write below is still waiting.
  std::jthread finishing([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_TRUE(execute(other.get(), "COMMIT"));
  });
  // The write waits for the commit instead of failing as busy, and the other program's row is
  // visible afterwards.
  EXPECT_TRUE(store->write("mine", "2"));
  finishing.join();
  EXPECT_EQ(store->read("other").value(), "1");
}

TEST(Store, AWriteTransactionHoldsTheWriteLockFromItsStart) {
  TempDir dir;
  auto store = std::move(Store::open(dir.path()).value());
  SqliteHandle other = other_connection(dir.path());
  ASSERT_TRUE(store->locked([&](sqlite3* db) -> Result<void> {
    auto transaction = TRY(Transaction::begin(db));
    // Nothing written yet, and still no other writer may begin.
    EXPECT_EQ(sqlite3_exec(other.get(), "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_BUSY);
    return {};
  }));
  // The transaction ended with the lambda, so another writer can begin again.
  EXPECT_EQ(sqlite3_exec(other.get(), "BEGIN IMMEDIATE; ROLLBACK;", nullptr, nullptr, nullptr), SQLITE_OK);
}

TEST(SettingsTable, NamedOperationsOnALockedConnection) {
  TempDir dir;
  auto store = std::move(Store::open(dir.path()).value());
  ASSERT_TRUE(store->locked([](sqlite3* db) -> Result<void> {
    TRY(put_setting(db, "personal:b", "2"));
    TRY(put_setting(db, "personal:a", "1"));
    TRY(put_setting(db, "personal*x", "wild"));  // a pattern character is no wildcard
    TRY(put_setting(db, "personal:b", "3"));     // replaced where it was first stored
    // put_setting_once keeps the first value, so the second call leaves "first".
    TRY(put_setting_once(db, "device_id", "first"));
    TRY(put_setting_once(db, "device_id", "second"));
    return {};
  }));
  // Listing matches the literal prefix in first-stored order: b comes before a, and "personal*x"
  // is not matched.
  auto listed = store->locked([](sqlite3* db) { return list_settings(db, "personal:"); });
  ASSERT_TRUE(listed);
  EXPECT_EQ(*listed, (std::vector<std::pair<std::string, std::string>>{{"personal:b", "3"}, {"personal:a", "1"}}));
  EXPECT_EQ(store->read("device_id").value(), "first");
  auto erased = store->locked([](sqlite3* db) -> Result<std::vector<bool>> {
    // With an expected value, a row is erased only on a match: the first call returns false and
    // keeps the row, the second removes it, and the third finds nothing.
    return std::vector<bool>{TRY(erase_setting(db, "device_id", "other")), TRY(erase_setting(db, "device_id", "first")),
                             TRY(erase_setting(db, "device_id"))};
  });
  EXPECT_EQ(erased.value(), (std::vector<bool>{false, true, false}));
  EXPECT_EQ(store->read("device_id").value(), std::nullopt);
}

TEST(FolderLock, OneHolderPerFolderUntilItLetsGo) {
  TempDir dir;
  const auto folder = dir.path() / "data";
  {
    auto first = FolderLock::take(folder);
    ASSERT_TRUE(first) << first.error().message;
    // The lock belongs to the open file, so even this process is refused.
    auto second = FolderLock::take(folder);
    ASSERT_FALSE(second);
    EXPECT_EQ(second.error().code, "folder_in_use");
    // The refusal message names the folder.
    EXPECT_NE(second.error().message.find(folder.string()), std::string::npos);
  }
  // Leaving the scope released the lock, so a new take succeeds.
  EXPECT_TRUE(FolderLock::take(folder));
}

}  // namespace
}  // namespace quilo
