// SPDX-License-Identifier: MIT
#include "gateway/store.h"

#include <array>

#include "gateway/secrets.h"
#include "storage/transaction.h"

namespace quilo::gateway {

namespace {

// Each entry takes the schema one version further; entries are never edited
// once released, only added.
constexpr std::array<const char*, 1> migrations = {
    R"sql(
CREATE TABLE users (
  id TEXT PRIMARY KEY,
  email TEXT NOT NULL UNIQUE,
  avatar_seed TEXT NOT NULL,
  created_at INTEGER NOT NULL DEFAULT (unixepoch())
);
CREATE TABLE sessions (
  token_digest TEXT PRIMARY KEY,
  guest INTEGER NOT NULL,
  principal TEXT NOT NULL,
  device_id TEXT NOT NULL,
  expires_at INTEGER NOT NULL
);
CREATE INDEX sessions_by_expiry ON sessions (expires_at);
CREATE TABLE challenges (
  id TEXT PRIMARY KEY,
  email TEXT NOT NULL,
  address TEXT NOT NULL,
  salt TEXT NOT NULL,
  code_digest TEXT NOT NULL,
  created_at INTEGER NOT NULL,
  expires_at INTEGER NOT NULL,
  attempts INTEGER NOT NULL DEFAULT 0,
  spent INTEGER NOT NULL DEFAULT 0
);
CREATE INDEX challenges_by_email ON challenges (email, created_at);
CREATE INDEX challenges_by_address ON challenges (address, created_at);
CREATE TABLE usage (
  principal TEXT NOT NULL,
  day INTEGER NOT NULL,
  used INTEGER NOT NULL,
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
  created_at INTEGER NOT NULL DEFAULT (unixepoch()),
  PRIMARY KEY (principal, id)
);
CREATE INDEX jobs_by_state ON jobs (state, created_at);
CREATE TABLE feedback (
  id INTEGER PRIMARY KEY,
  user_id TEXT NOT NULL,
  message TEXT NOT NULL,
  created_at INTEGER NOT NULL
);
)sql",
};

Result<std::int64_t> user_version(sqlite3* db) {
  auto query = TRY(Statement::prepare(db, "PRAGMA user_version"));
  TRY(query.step());
  return query.integer(0);
}

Result<void> migrate(sqlite3* db) {
  std::int64_t version = TRY(user_version(db));
  if (version > static_cast<std::int64_t>(migrations.size())) {
    return fail("storage_error", "the database was written by a newer gateway");
  }
  for (auto step = static_cast<std::size_t>(version); step < migrations.size(); ++step) {
    auto transaction = TRY(Transaction::begin(db));
    TRY(execute(db, migrations[step]));
    TRY(execute(db, ("PRAGMA user_version=" + std::to_string(step + 1)).c_str()));
    TRY(transaction.commit());
  }
  return {};
}

// A statement with its parameters bound in order.
template <class... Values>
Result<Statement> bound(sqlite3* db, std::string_view sql, const Values&... values) {
  auto statement = TRY(Statement::prepare(db, sql));
  int index = 0;
  Result<void> all = {};
  ((all = all ? statement.bind(++index, values) : all), ...);
  TRY(all);
  return statement;
}

// Runs a statement that answers no rows; answers how many rows it changed.
template <class... Values>
Result<int> change(sqlite3* db, std::string_view sql, const Values&... values) {
  auto statement = TRY(bound(db, sql, values...));
  TRY(statement.step());
  return sqlite3_changes(db);
}

JobRecord job_from(const Statement& row) {
  JobRecord job{.key = {row.text(0), row.text(1)},
                .text = row.text(2),
                .source = row.text(3),
                .target = row.text(4),
                .state = row.text(5)};
  if (!row.is_null(6)) job.translation = row.text(6);
  if (!row.is_null(7)) job.error_code = row.text(7);
  return job;
}

constexpr const char* job_columns = "SELECT principal, id, text, source, target, state, translation, error_code FROM jobs ";

Result<std::optional<JobRecord>> find_job(sqlite3* db, const JobKey& key) {
  auto query = TRY(bound(db, std::string(job_columns) + "WHERE principal=?1 AND id=?2", key.principal, key.id));
  if (!TRY(query.step())) return std::nullopt;
  return job_from(query);
}

Result<int> count(sqlite3* db, std::string_view sql, const std::string& key, std::int64_t since) {
  auto query = TRY(bound(db, sql, key, since));
  TRY(query.step());
  return static_cast<int>(query.integer(0));
}

}  // namespace

int GatewayStore::schema_version() { return static_cast<int>(migrations.size()); }

Result<std::unique_ptr<GatewayStore>> GatewayStore::open(const std::filesystem::path& file) {
  sqlite3* raw = nullptr;
  int opened = sqlite3_open_v2(file.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX,
                               nullptr);
  SqliteHandle db(raw);
  if (opened != SQLITE_OK) return fail(storage_error(db.get()));
  // WAL keeps readers of other tools (backups, a look with sqlite3) from
  // blocking the gateway's writes.
  TRY(execute(db.get(), "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL; PRAGMA busy_timeout=5000;"));
  TRY(migrate(db.get()));
  return std::unique_ptr<GatewayStore>(new GatewayStore(std::move(db)));
}

Result<void> GatewayStore::add_session(const SessionRecord& s) {
  std::lock_guard lock(mutex_);
  TRY(change(db_.get(), "INSERT INTO sessions VALUES (?1, ?2, ?3, ?4, ?5)", s.token_digest,
             std::int64_t{s.guest}, s.principal, s.device_id, s.expires_at));
  return {};
}

Result<std::optional<SessionRecord>> GatewayStore::session(const std::string& token_digest, std::int64_t now) {
  std::lock_guard lock(mutex_);
  auto query = TRY(bound(db_.get(),
                         "SELECT guest, principal, device_id, expires_at FROM sessions "
                         "WHERE token_digest=?1 AND expires_at>?2",
                         token_digest, now));
  if (!TRY(query.step())) return std::nullopt;
  return SessionRecord{.token_digest = token_digest,
                       .guest = query.integer(0) != 0,
                       .principal = query.text(1),
                       .device_id = query.text(2),
                       .expires_at = query.integer(3)};
}

Result<bool> GatewayStore::end_session(const std::string& token_digest) {
  std::lock_guard lock(mutex_);
  return TRY(change(db_.get(), "DELETE FROM sessions WHERE token_digest=?1", token_digest)) > 0;
}

Result<int> GatewayStore::challenges_for_email_since(const std::string& email, std::int64_t since) {
  std::lock_guard lock(mutex_);
  return count(db_.get(), "SELECT count(*) FROM challenges WHERE email=?1 AND created_at>=?2", email, since);
}

Result<int> GatewayStore::challenges_from_address_since(const std::string& address, std::int64_t since) {
  std::lock_guard lock(mutex_);
  return count(db_.get(), "SELECT count(*) FROM challenges WHERE address=?1 AND created_at>=?2", address, since);
}

Result<std::optional<std::int64_t>> GatewayStore::newest_challenge_time(const std::string& email) {
  std::lock_guard lock(mutex_);
  auto query = TRY(bound(db_.get(), "SELECT max(created_at) FROM challenges WHERE email=?1", email));
  if (!TRY(query.step()) || query.is_null(0)) return std::nullopt;
  return query.integer(0);
}

Result<void> GatewayStore::add_challenge(const ChallengeRecord& c) {
  std::lock_guard lock(mutex_);
  TRY(change(db_.get(),
             "INSERT INTO challenges (id, email, address, salt, code_digest, created_at, expires_at) "
             "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7)",
             c.id, c.email, c.address, c.salt, c.code_digest, c.created_at, c.expires_at));
  return {};
}

Result<Redemption> GatewayStore::redeem_challenge(const std::string& id, const std::string& code, std::int64_t now,
                                                  int max_attempts, std::string& email) {
  std::lock_guard lock(mutex_);
  auto transaction = TRY(Transaction::begin(db_.get()));
  auto query = TRY(bound(db_.get(),
                         "SELECT email, salt, code_digest, attempts FROM challenges "
                         "WHERE id=?1 AND spent=0 AND expires_at>?2",
                         id, now));
  if (!TRY(query.step()) || query.integer(3) >= max_attempts) return Redemption::unusable;
  bool matches = equal_in_constant_time(code_digest(query.text(1), code), query.text(2));
  if (matches) {
    email = query.text(0);
    TRY(change(db_.get(), "UPDATE challenges SET spent=1 WHERE id=?1", id));
  } else {
    TRY(change(db_.get(), "UPDATE challenges SET attempts=attempts+1 WHERE id=?1", id));
  }
  TRY(transaction.commit());
  return matches ? Redemption::accepted : Redemption::wrong_code;
}

Result<UserRecord> GatewayStore::user_for_email(const std::string& email, const UserRecord& fresh) {
  std::lock_guard lock(mutex_);
  TRY(change(db_.get(), "INSERT INTO users (id, email, avatar_seed) VALUES (?1, ?2, ?3) ON CONFLICT (email) DO NOTHING",
             fresh.id, email, fresh.avatar_seed));
  auto query = TRY(bound(db_.get(), "SELECT id, email, avatar_seed FROM users WHERE email=?1", email));
  if (!TRY(query.step())) return fail("storage_error", "user row vanished");
  return UserRecord{query.text(0), query.text(1), query.text(2)};
}

Result<std::optional<UserRecord>> GatewayStore::user(const std::string& id) {
  std::lock_guard lock(mutex_);
  auto query = TRY(bound(db_.get(), "SELECT id, email, avatar_seed FROM users WHERE id=?1", id));
  if (!TRY(query.step())) return std::nullopt;
  return UserRecord{query.text(0), query.text(1), query.text(2)};
}

Result<int> GatewayStore::used_on(const std::string& principal, std::int64_t day) {
  std::lock_guard lock(mutex_);
  auto query = TRY(bound(db_.get(), "SELECT used FROM usage WHERE principal=?1 AND day=?2", principal, day));
  if (!TRY(query.step())) return 0;
  return static_cast<int>(query.integer(0));
}

Result<Submission> GatewayStore::submit_job(const JobRecord& job, std::int64_t day, int limit, JobRecord& stored) {
  std::lock_guard lock(mutex_);
  auto transaction = TRY(Transaction::begin(db_.get()));
  if (auto existing = TRY(find_job(db_.get(), job.key))) {
    stored = std::move(*existing);
    return Submission::existing;
  }
  auto used = TRY(bound(db_.get(), "SELECT used FROM usage WHERE principal=?1 AND day=?2", job.key.principal, day));
  if (TRY(used.step()) && used.integer(0) >= limit) return Submission::over_limit;
  TRY(change(db_.get(),
             "INSERT INTO usage (principal, day, used) VALUES (?1, ?2, 1) "
             "ON CONFLICT (principal, day) DO UPDATE SET used=used+1",
             job.key.principal, day));
  TRY(change(db_.get(), "INSERT INTO jobs (principal, id, text, source, target, state) VALUES (?1, ?2, ?3, ?4, ?5, ?6)",
             job.key.principal, job.key.id, job.text, job.source, job.target, std::string(kQueued)));
  TRY(transaction.commit());
  stored = job;
  stored.state = kQueued;
  return Submission::created;
}

Result<std::optional<JobRecord>> GatewayStore::job(const JobKey& key) {
  std::lock_guard lock(mutex_);
  return find_job(db_.get(), key);
}

Result<bool> GatewayStore::claim_job(const JobKey& key) {
  std::lock_guard lock(mutex_);
  return TRY(change(db_.get(), "UPDATE jobs SET state='running' WHERE principal=?1 AND id=?2 AND state='queued'",
                    key.principal, key.id)) > 0;
}

Result<bool> GatewayStore::finish_job(const JobKey& key, const Result<std::string>& outcome) {
  std::lock_guard lock(mutex_);
  // The text is not kept once it has been translated.
  if (outcome) {
    return TRY(change(db_.get(),
                      "UPDATE jobs SET state='completed', translation=?3, text='' "
                      "WHERE principal=?1 AND id=?2 AND state='running'",
                      key.principal, key.id, *outcome)) > 0;
  }
  return TRY(change(db_.get(),
                    "UPDATE jobs SET state='failed', error_code=?3, text='' "
                    "WHERE principal=?1 AND id=?2 AND state='running'",
                    key.principal, key.id, outcome.error().code)) > 0;
}

Result<void> GatewayStore::release_job(const JobKey& key) {
  std::lock_guard lock(mutex_);
  TRY(change(db_.get(), "UPDATE jobs SET state='queued' WHERE principal=?1 AND id=?2 AND state='running'",
             key.principal, key.id));
  return {};
}

Result<std::optional<JobRecord>> GatewayStore::cancel_job(const JobKey& key) {
  std::lock_guard lock(mutex_);
  TRY(change(db_.get(),
             "UPDATE jobs SET state='cancelled', text='' "
             "WHERE principal=?1 AND id=?2 AND state IN ('queued', 'running')",
             key.principal, key.id));
  return find_job(db_.get(), key);
}

Result<std::vector<JobKey>> GatewayStore::requeue_unfinished() {
  std::lock_guard lock(mutex_);
  TRY(change(db_.get(), "UPDATE jobs SET state='queued' WHERE state='running'"));
  auto query = TRY(Statement::prepare(db_.get(), "SELECT principal, id FROM jobs WHERE state='queued' ORDER BY created_at"));
  std::vector<JobKey> keys;
  while (TRY(query.step())) keys.push_back({query.text(0), query.text(1)});
  return keys;
}

Result<void> GatewayStore::add_feedback(const std::string& user_id, const std::string& message, std::int64_t now) {
  std::lock_guard lock(mutex_);
  TRY(change(db_.get(), "INSERT INTO feedback (user_id, message, created_at) VALUES (?1, ?2, ?3)", user_id, message,
             now));
  return {};
}

}  // namespace quilo::gateway
