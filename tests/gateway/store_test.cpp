// SPDX-License-Identifier: MIT
// The gateway's database across runs: migrations, and jobs a stopped run
// left behind.
#include <gtest/gtest.h>

#include "gateway/beijing_day.h"
#include "gateway/store.h"
#include "support/temp_dir.h"

namespace quilo::test {
namespace {

using gateway::GatewayStore;

TEST(GatewayStore, MigratesOnceAndRefusesADatabaseFromANewerGateway) {
  TempDir folder;
  auto file = folder.path() / "gateway.sqlite3";
  ASSERT_TRUE(GatewayStore::open(file));
  ASSERT_TRUE(GatewayStore::open(file)) << "opening a current database again changes nothing";
  {
    sqlite3* raw = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &raw), SQLITE_OK);
    SqliteHandle db(raw);
    auto version = Statement::prepare(db.get(), "PRAGMA user_version");
    ASSERT_TRUE(version && version->step().value_or(false));
    EXPECT_EQ(version->integer(0), GatewayStore::schema_version());
    ASSERT_TRUE(execute(db.get(), ("PRAGMA user_version=" + std::to_string(GatewayStore::schema_version() + 1)).c_str()));
  }
  auto newer = GatewayStore::open(file);
  ASSERT_FALSE(newer);
  EXPECT_EQ(newer.error().code, "storage_error");
}

TEST(GatewayStore, JobsLeftRunningAreQueuedAgainInOrderOfArrival) {
  TempDir folder;
  auto file = folder.path() / "gateway.sqlite3";
  const gateway::JobKey first{"guest:d", "0b7e4d3c-2a19-4f08-9e7d-6c5b4a392817"};
  const gateway::JobKey second{"user", "1c8f5e4d-3b2a-4019-8f8e-7d6c5b4a3928"};
  const gateway::JobKey done{"user", "2d9a6f5e-4c3b-4a2a-9b9f-8e7d6c5b4a39"};
  {
    auto store = GatewayStore::open(file).value();
    gateway::JobRecord stored;
    for (const auto& key : {first, second, done}) {
      ASSERT_EQ(store->submit_job({.key = key, .text = "t", .source = "en", .target = "ja"}, 1, 10, stored).value(),
                gateway::Submission::created);
    }
    ASSERT_TRUE(store->claim_job(first).value());
    ASSERT_TRUE(store->claim_job(done).value());
    ASSERT_TRUE(store->finish_job(done, std::string("訳")).value());
    EXPECT_FALSE(store->claim_job(first).value()) << "a running job is not claimed twice";
  }
  auto store = GatewayStore::open(file).value();
  EXPECT_EQ(store->requeue_unfinished().value(), (std::vector{first, second}));
  EXPECT_EQ(store->job(done).value()->translation, "訳");
  EXPECT_EQ(store->job(first).value()->state, "queued");
}

TEST(BeijingDay, DaysTurnAtSixteenHundredUtc) {
  struct Case {
    std::int64_t unix_seconds;
    const char* next_midnight;
  };
  const Case cases[] = {
      {0, "1970-01-01T16:00:00Z"},                      // 08:00 in Beijing
      {57'599, "1970-01-01T16:00:00Z"},                 // 23:59:59 in Beijing
      {57'600, "1970-01-02T16:00:00Z"},                 // midnight in Beijing
      {-28'801, "1969-12-31T16:00:00Z"},                // 1969-12-31 23:59:59 in Beijing
      {1'773'158'399, "2026-03-10T16:00:00Z"},          // 2026-03-10 23:59:59 in Beijing
  };
  for (const Case& c : cases) {
    EXPECT_EQ(gateway::utc_text(gateway::next_beijing_midnight(c.unix_seconds)), c.next_midnight) << c.unix_seconds;
  }
  EXPECT_EQ(gateway::beijing_day(57'599) + 1, gateway::beijing_day(57'600));
}

}  // namespace
}  // namespace quilo::test
