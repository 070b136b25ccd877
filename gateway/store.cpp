// SPDX-License-Identifier: MIT
#include "gateway/store.h"

#include "gateway/schema.h"
#include "gateway/secrets.h"
#include "gateway/sqlite_database.h"

namespace quilo::gateway {

namespace {

// One statement on a connection of its own, committed by itself.
Result<std::vector<SqlRow>> query(SqlDatabase& db, std::string_view sql, const std::vector<SqlValue>& values) {
  // The session, and the connection it holds, is given up when this returns, after the statement
  // has committed by itself.
  auto session = TRY(db.session());
  return session->query(sql, values);
}

Result<int> change(SqlDatabase& db, std::string_view sql, const std::vector<SqlValue>& values) {
  auto session = TRY(db.session());
  return session->change(sql, values);
}

// A state as the jobs table keeps it.
SqlValue stored_state(JobState state) { return std::string(job_state_name(state)); }

// The columns job_from reads, in its order.
constexpr std::string_view job_columns =
    "principal, id, text, source, target, state, translation, error_code, request_digest";

// Column numbers follow job_columns: 5 is state, 6 translation, 7 error_code, 8 request_digest.
Result<JobRecord> job_from(const SqlRow& row) {
  auto state = parse_job_state(row.text(5));
  // A state name that parse_job_state does not know fails the read instead of being guessed.
  if (!state) return fail("storage_error", "a job in the unknown state " + row.text(5));
  JobRecord job{.key = {row.text(0), row.text(1)},
                .text = row.text(2),
                .source = row.text(3),
                .target = row.text(4),
                .state = *state};
  // NULL columns stay nullopt, so an empty translation is kept apart from none.
  if (!row.is_null(6)) job.translation = row.text(6);
  if (!row.is_null(7)) job.error_code = row.text(7);
  job.request_digest = row.text(8);
  return job;
}

// The one job `rows` holds, as a statement that reads or changes at most
// one job answers it; nullopt for no row.
Result<std::optional<JobRecord>> job_in(const std::vector<SqlRow>& rows) {
  if (rows.empty()) return std::nullopt;
  return TRY(job_from(rows[0]));
}

Result<std::optional<JobRecord>> find_job(SqlSession& session, const JobKey& key) {
  return job_in(TRY(session.query("SELECT " + std::string(job_columns) + " FROM jobs WHERE principal=?1 AND id=?2",
                                  {key.principal, key.id})));
}

Result<int> count(SqlDatabase& db, std::string_view sql, const std::string& key, std::int64_t since) {
  auto rows = TRY(query(db, sql, {key, since}));
  // count(*) answers one row even when nothing matches, so rows.at(0) then holds 0.
  return static_cast<int>(rows.at(0).integer(0));
}

// Columns are read in the order id, email, avatar_seed, as both user queries select them.
UserRecord user_from(const SqlRow& row) { return {row.text(0), row.text(1), row.text(2)}; }

}  // namespace

Result<std::unique_ptr<GatewayStore>> GatewayStore::open(std::unique_ptr<SqlDatabase> database) {
  // Migrations run before the store is handed out, so every method sees the current tables.
  TRY(migrate(*database));
  return std::unique_ptr<GatewayStore>(new GatewayStore(std::move(database)));
}

Result<std::unique_ptr<GatewayStore>> GatewayStore::open_file(const std::filesystem::path& file) {
  // The file is opened and migrated first; the reset below then runs against the current jobs
  // table.
  auto store = TRY(open(TRY(SqliteDatabase::open(file))));
  // A file in the data folder has one gateway at a time: what an earlier run
  // left running is nobody's now, and need not wait for its lease to run out.
  TRY(change(*store->db_, "UPDATE jobs SET state=?1, leased_by='' WHERE state=?2",
             {stored_state(JobState::queued), stored_state(JobState::running)}));
  return store;
}

Result<void> GatewayStore::add_session(const SessionRecord& s) {
  // Values follow the sessions table's column order; guest is stored as 1 or 0.
  TRY(change(*db_, "INSERT INTO sessions VALUES (?1, ?2, ?3, ?4, ?5)",
             {s.token_digest, std::int64_t{s.guest}, s.principal, s.device_id, s.expires_at}));
  return {};
}

Result<std::optional<SessionRecord>> GatewayStore::session(const std::string& token_digest, std::int64_t now) {
  // The comparison is strict, so a session whose expires_at equals now is already gone.
  auto rows = TRY(query(*db_,
                        "SELECT guest, principal, device_id, expires_at FROM sessions "
                        "WHERE token_digest=?1 AND expires_at>?2",
                        {token_digest, now}));
  if (rows.empty()) return std::nullopt;
  return SessionRecord{.token_digest = token_digest,
                       .guest = rows[0].integer(0) != 0,
                       .principal = rows[0].text(1),
                       .device_id = rows[0].text(2),
                       .expires_at = rows[0].integer(3)};
}

Result<bool> GatewayStore::end_session(const std::string& token_digest) {
  // True only when a row was deleted; an unknown or already ended token gives false.
  return TRY(change(*db_, "DELETE FROM sessions WHERE token_digest=?1", {token_digest})) > 0;
}

Result<int> GatewayStore::challenges_for_email_since(const std::string& email, std::int64_t since) {
  // since is inclusive: a challenge created exactly at since is counted.
  return count(*db_, "SELECT count(*) FROM challenges WHERE email=?1 AND created_at>=?2", email, since);
}

Result<int> GatewayStore::challenges_from_address_since(const std::string& address, std::int64_t since) {
  return count(*db_, "SELECT count(*) FROM challenges WHERE address=?1 AND created_at>=?2", address, since);
}

Result<std::optional<std::int64_t>> GatewayStore::newest_challenge_time(const std::string& email) {
  auto rows = TRY(query(*db_, "SELECT max(created_at) FROM challenges WHERE email=?1", {email}));
  // max() over no rows answers one NULL row, which is what marks an email with no challenge yet.
  if (rows.empty() || rows[0].is_null(0)) return std::nullopt;
  return rows[0].integer(0);
}

Result<void> GatewayStore::add_challenge(const ChallengeRecord& c) {
  // attempts and spent take their defaults of 0.
  TRY(change(*db_,
             "INSERT INTO challenges (id, email, address, salt, code_digest, created_at, expires_at) "
             "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7)",
             {c.id, c.email, c.address, c.salt, c.code_digest, c.created_at, c.expires_at}));
  return {};
}

Result<Redemption> GatewayStore::redeem_challenge(const std::string& id, const std::string& code, std::int64_t now,
                                                  int max_attempts, std::string& email) {
  auto transaction = TRY(db_->transaction());
  // Locked until the end, so that two guesses at once count as two.
  auto rows = TRY(transaction->query(std::string("SELECT email, salt, code_digest, attempts FROM challenges "
                                                 "WHERE id=?1 AND spent=0 AND expires_at>?2 ") +
                                         std::string(db_->dialect().lock_rows),
                                     {id, now}));
  // Spent, expired or unknown challenges, and those already holding max_attempts wrong guesses,
  // are unusable; returning uncommitted leaves the row as it was. With max_attempts 5, guesses are
  // checked while attempts is 0 to 4, and the fifth wrong one makes the challenge unusable.
  if (rows.empty() || rows[0].integer(3) >= max_attempts) return Redemption::unusable;
  bool matches = equal_in_constant_time(code_digest(rows[0].text(1), code), rows[0].text(2));
  if (matches) {
    // email is written only when the code matches; after any other outcome the caller's value
    // stays.
    email = rows[0].text(0);
    TRY(transaction->change("UPDATE challenges SET spent=1 WHERE id=?1", {id}));
  } else {
    // A wrong guess is committed, so it counts even though the code is rejected.
    TRY(transaction->change("UPDATE challenges SET attempts=attempts+1 WHERE id=?1", {id}));
  }
  TRY(transaction->commit());
  return matches ? Redemption::accepted : Redemption::wrong_code;
}

Result<UserRecord> GatewayStore::user_for_email(const std::string& email, const UserRecord& fresh) {
  auto session = TRY(db_->session());
  // An existing row for the email wins; fresh is used only for an email not seen before.
  TRY(session->change(
      "INSERT INTO users (id, email, avatar_seed) VALUES (?1, ?2, ?3) ON CONFLICT (email) DO NOTHING",
      {fresh.id, email, fresh.avatar_seed}));
  // Read back on the same connection, so two calls racing for one email both answer the row that
  // was stored.
  auto rows = TRY(session->query("SELECT id, email, avatar_seed FROM users WHERE email=?1", {email}));
  if (rows.empty()) return fail("storage_error", "user row vanished");
  return user_from(rows[0]);
}

Result<std::optional<UserRecord>> GatewayStore::user(const std::string& id) {
  auto rows = TRY(query(*db_, "SELECT id, email, avatar_seed FROM users WHERE id=?1", {id}));
  if (rows.empty()) return std::nullopt;
  return user_from(rows[0]);
}

Result<int> GatewayStore::used_on(const std::string& principal, std::int64_t day) {
  auto rows = TRY(query(*db_, "SELECT used FROM usage WHERE principal=?1 AND day=?2", {principal, day}));
  // A principal with no row for that day has used nothing.
  return rows.empty() ? 0 : static_cast<int>(rows[0].integer(0));
}

Result<Submission> GatewayStore::submit_job(const JobRecord& job, std::int64_t day, int limit, JobRecord& stored) {
  auto transaction = TRY(db_->transaction());
  // A submission of the same key racing this one, on any instance, makes
  // this insert wait for it and then add nothing.
  if (TRY(transaction->change(
          "INSERT INTO jobs (principal, id, text, source, target, state, request_digest, arrival) "
          "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, (SELECT coalesce(max(arrival), 0) + 1 FROM jobs)) "
          "ON CONFLICT (principal, id) DO NOTHING",
          {job.key.principal, job.key.id, job.text, job.source, job.target, stored_state(JobState::queued),
           job.request_digest})) == 0) {
    // Read inside the same transaction, after the conflicting insert has settled.
    auto existing = TRY(find_job(*transaction, job.key));
    if (!existing) return fail("storage_error", "job row vanished");
    stored = std::move(*existing);
    // The same key with the same digest is a resubmission; a different digest means the key was
    // reused for another request.
    return stored.request_digest == job.request_digest ? Submission::existing : Submission::other_request;
  }
  // Counted in the same statement that checks the limit, so that
  // submissions at once on several instances cannot both take the last one.
  if (TRY(transaction->change("INSERT INTO usage (principal, day, used) VALUES (?1, ?2, 1) "
                              "ON CONFLICT (principal, day) DO UPDATE SET used=usage.used+1 WHERE usage.used<?3",
                              {job.key.principal, day, std::int64_t{limit}})) == 0 ||
      limit <= 0) {
    // The upsert adds nothing once used has reached limit: with limit 20 and used 20 it reports 0.
    // A limit of 0 or less is checked apart, since a fresh usage row would still be inserted.
    // Returning uncommitted rolls back the job insert too.
    return Submission::over_limit;
  }
  TRY(transaction->commit());
  // stored is filled only here; it is the caller's job with its state set to queued.
  stored = job;
  stored.state = JobState::queued;
  return Submission::created;
}

Result<std::optional<JobRecord>> GatewayStore::job(const JobKey& key) {
  auto session = TRY(db_->session());
  // One read on a plain session, outside any transaction.
  return find_job(*session, key);
}

Result<std::optional<JobRecord>> GatewayStore::claim_job(const JobKey& key, const Lease& lease) {
  // Moves the job from queued to running under the lease; RETURNING answers a row only when this
  // update took it, so nullopt means no such job or one no longer queued.
  return job_in(TRY(query(*db_,
                          "UPDATE jobs SET state=?5, leased_by=?3, lease_until=?4 "
                          "WHERE principal=?1 AND id=?2 AND state=?6 RETURNING " +
                              std::string(job_columns),
                          {key.principal, key.id, lease.holder, lease.until_ms, stored_state(JobState::running),
                           stored_state(JobState::queued)})));
}

Result<std::optional<JobRecord>> GatewayStore::claim_next(const Lease& lease, std::int64_t now_ms) {
  // Takes the earliest arrival among queued jobs whose due_at has come and running jobs whose
  // lease ran out before now_ms; skip_locked lets instances on PostgreSQL pass over a row another
  // is taking.
  return job_in(TRY(query(*db_,
                          "UPDATE jobs SET state=?5, leased_by=?1, lease_until=?2 "
                          "WHERE (principal, id) IN (SELECT principal, id FROM jobs "
                          "WHERE (state=?4 AND due_at<=?3) OR (state=?5 AND lease_until<?3) "
                          "ORDER BY arrival LIMIT 1 " +
                              std::string(db_->dialect().skip_locked) + ") RETURNING " + std::string(job_columns),
                          {lease.holder, lease.until_ms, now_ms, stored_state(JobState::queued), stored_state(JobState::running)})));
}

Result<void> GatewayStore::renew_leases(const Lease& lease) {
  // Extends every running job this holder has, all to the same until_ms; jobs already ended,
  // released or taken by another are left alone.
  TRY(change(*db_, "UPDATE jobs SET lease_until=?2 WHERE leased_by=?1 AND state=?3",
             {lease.holder, lease.until_ms, stored_state(JobState::running)}));
  return {};
}

Result<bool> GatewayStore::finish_job(const JobKey& key, const std::string& holder, const Result<std::string>& outcome) {
  // The text is not kept once it has been translated.
  if (outcome) {
    // Applies only while the job is still running and held by holder, so a lease lost to another
    // instance, or a cancelled job, yields false and keeps what was stored.
    return TRY(change(*db_,
                      "UPDATE jobs SET state=?5, translation=?4, text='', leased_by='' "
                      "WHERE principal=?1 AND id=?2 AND state=?6 AND leased_by=?3",
                      {key.principal, key.id, holder, *outcome, stored_state(JobState::completed),
                       stored_state(JobState::running)})) > 0;
  }
  // Only the error's code is stored, not its message.
  return TRY(change(*db_,
                    "UPDATE jobs SET state=?5, error_code=?4, text='', leased_by='' "
                    "WHERE principal=?1 AND id=?2 AND state=?6 AND leased_by=?3",
                    {key.principal, key.id, holder, outcome.error().code, stored_state(JobState::failed),
                     stored_state(JobState::running)})) > 0;
}

Result<void> GatewayStore::release_job(const JobKey& key, const std::string& holder, std::int64_t due_ms) {
  // Back to queued with a new due_at, which claim_next waits for; a job this holder no longer
  // holds is left unchanged.
  TRY(change(*db_,
             "UPDATE jobs SET state=?5, leased_by='', due_at=?4 "
             "WHERE principal=?1 AND id=?2 AND state=?6 AND leased_by=?3",
             {key.principal, key.id, holder, due_ms, stored_state(JobState::queued), stored_state(JobState::running)}));
  return {};
}

Result<std::optional<JobRecord>> GatewayStore::cancel_job(const JobKey& key) {
  auto session = TRY(db_->session());
  // Only queued or running jobs become cancelled; an ended job stays as it was. A worker still on
  // a cancelled job then finds its finish_job matching nothing.
  TRY(session->change("UPDATE jobs SET state=?3, text='', leased_by='' "
                      "WHERE principal=?1 AND id=?2 AND state IN (?4, ?5)",
                      {key.principal, key.id, stored_state(JobState::cancelled), stored_state(JobState::queued),
                       stored_state(JobState::running)}));
  // The job is read back as it now stands; nullopt when the key is unknown.
  return find_job(*session, key);
}

Result<void> GatewayStore::add_feedback(const std::string& user_id, const std::string& message, std::int64_t now) {
  // The id is left to the database's generated key.
  TRY(change(*db_, "INSERT INTO feedback (user_id, message, created_at) VALUES (?1, ?2, ?3)",
             {user_id, message, now}));
  return {};
}

}  // namespace quilo::gateway
