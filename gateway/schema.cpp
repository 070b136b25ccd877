// SPDX-License-Identifier: MIT
#include "gateway/schema.h"

#include <array>
#include <string>

namespace quilo::gateway {

namespace {

// Each entry takes the schema one version further; entries are never edited
// once released, only added. "{generated_key}" and "{unix_now}" stand for
// what the engines spell differently.
constexpr std::array<std::string_view, 3> migrations = {
    R"sql(
CREATE TABLE users (
  id TEXT PRIMARY KEY,
  email TEXT NOT NULL UNIQUE,
  avatar_seed TEXT NOT NULL,
  created_at BIGINT NOT NULL DEFAULT {unix_now}
);
CREATE TABLE sessions (
  token_digest TEXT PRIMARY KEY,
  guest BIGINT NOT NULL,
  principal TEXT NOT NULL,
  device_id TEXT NOT NULL,
  expires_at BIGINT NOT NULL
);
CREATE INDEX sessions_by_expiry ON sessions (expires_at);
CREATE TABLE challenges (
  id TEXT PRIMARY KEY,
  email TEXT NOT NULL,
  address TEXT NOT NULL,
  salt TEXT NOT NULL,
  code_digest TEXT NOT NULL,
  created_at BIGINT NOT NULL,
  expires_at BIGINT NOT NULL,
  attempts BIGINT NOT NULL DEFAULT 0,
  spent BIGINT NOT NULL DEFAULT 0
);
CREATE INDEX challenges_by_email ON challenges (email, created_at);
CREATE INDEX challenges_by_address ON challenges (address, created_at);
CREATE TABLE usage (
  principal TEXT NOT NULL,
  day BIGINT NOT NULL,
  used BIGINT NOT NULL,
  PRIMARY KEY (principal, day)
);
CREATE TABLE jobs (
  principal TEXT NOT NULL,
  id TEXT NOT NULL,
  text TEXT NOT NULL,
  source TEXT NOT NULL,
  target TEXT NOT NULL,
  state TEXT NOT NULL,
  translation TEXT,
  error_code TEXT,
  created_at BIGINT NOT NULL DEFAULT {unix_now},
  PRIMARY KEY (principal, id)
);
CREATE INDEX jobs_by_state ON jobs (state, created_at);
CREATE TABLE feedback (
  id {generated_key},
  user_id TEXT NOT NULL,
  message TEXT NOT NULL,
  created_at BIGINT NOT NULL
);
)sql",
    // Jobs are held by one instance at a time for a while (milliseconds
    // since 1970), renewed while it works; a job whose holder stopped
    // renewing is free again. A job sent back for another attempt waits
    // until due_at. Jobs are taken in order of arrival, which whole seconds
    // of created_at cannot tell apart.
    R"sql(
ALTER TABLE jobs ADD COLUMN leased_by TEXT NOT NULL DEFAULT '';
ALTER TABLE jobs ADD COLUMN lease_until BIGINT NOT NULL DEFAULT 0;
ALTER TABLE jobs ADD COLUMN due_at BIGINT NOT NULL DEFAULT 0;
ALTER TABLE jobs ADD COLUMN arrival BIGINT NOT NULL DEFAULT 0;
CREATE INDEX jobs_by_lease ON jobs (state, lease_until);
CREATE INDEX jobs_by_arrival ON jobs (arrival);
)sql",
    // What a job was asked to do, kept after its text is gone, so that its
    // key reused for another request can be told apart from a resubmission.
    R"sql(
ALTER TABLE jobs ADD COLUMN request_digest TEXT NOT NULL DEFAULT '';
)sql",
};

std::string spelled_for(std::string_view migration, const SqlDialect& dialect) {
  std::string sql(migration);
  for (auto [token, spelling] : {std::pair{std::string_view("{generated_key}"), dialect.generated_key},
                                 std::pair{std::string_view("{unix_now}"), dialect.unix_now}}) {
    for (auto at = sql.find(token); at != std::string::npos; at = sql.find(token, at + spelling.size())) {
      sql.replace(at, token.size(), spelling);
    }
  }
  return sql;
}

}  // namespace

int schema_version() { return static_cast<int>(migrations.size()); }

Result<void> migrate(SqlDatabase& database) {
  auto migrating = TRY(database.transaction());
  int version = TRY(database.schema_version(*migrating));
  if (version > schema_version()) return fail("storage_error", "the database was written by a newer gateway");
  if (version == schema_version()) return {};
  for (auto step = static_cast<std::size_t>(version); step < migrations.size(); ++step) {
    TRY(migrating->script(spelled_for(migrations[step], database.dialect())));
  }
  TRY(database.set_schema_version(*migrating, schema_version()));
  return migrating->commit();
}

}  // namespace quilo::gateway
