// SPDX-License-Identifier: MIT
#include "each_engine.h"

#include "gateway/postgres_database.h"
#include "gateway/sqlite_database.h"

namespace quilo::test {

// Only the "postgres" parameter starts a server, one per test. An ASSERT failure here ends SetUp,
// and gtest then skips the test body.
void OnEachEngine::SetUp() {
  if (GetParam() != "postgres") return;
  auto server = ThrowawayPostgres::start();
  ASSERT_TRUE(server) << server.error().message;
  postgres_ = std::move(*server);
}

std::string OnEachEngine::fresh_address() {
  // For SQLite each call names a new file in the test's folder, numbered by files_:
  // gateway-1.sqlite3, then gateway-2.sqlite3.
  if (GetParam() != "postgres") return (folder_.path() / ("gateway-" + std::to_string(++files_) + ".sqlite3")).string();
  auto address = postgres_->fresh_database();
  EXPECT_TRUE(address) << address.error().message;
  // When no database could be made, the test is marked failed and the address is empty.
  return address.value_or("");
}

std::unique_ptr<gateway::SqlDatabase> OnEachEngine::connect(const std::string& address) {
  if (GetParam() == "postgres") return gateway::PostgresDatabase::open(address, 4).value();
  return gateway::SqliteDatabase::open(address).value();
}

}  // namespace quilo::test
