// SPDX-License-Identifier: MIT
// Where the gateway keeps its state: SQLite in its data folder, or
// PostgreSQL shared by several instances, the schema brought up to date when
// it opens. Nothing here is kept in memory between calls, so any instance can
// answer any request. Safe from any thread. Every failure of the database is
// "storage_error".
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/result.h"
#include "gateway/records.h"
#include "gateway/sql_database.h"

namespace quilo::gateway {

// What redeeming an e-mail code came to.
enum class Redemption { accepted, wrong_code, unusable };
// What submitting a job came to.
enum class Submission { created, existing, other_request, over_limit };

// A hold on running jobs: by one runner, until a moment in milliseconds
// since 1970.
struct Lease {
  std::string holder;
  std::int64_t until_ms = 0;
};

class GatewayStore {
 public:
  // Applies every migration the database lacks; "storage_error" also for a
  // database newer than this program.
  static Result<std::unique_ptr<GatewayStore>> open(std::unique_ptr<SqlDatabase> database);
  // A SQLite file, made when missing; jobs an earlier run left running are
  // queued again at once.
  static Result<std::unique_ptr<GatewayStore>> open_file(const std::filesystem::path& file);

  Result<void> add_session(const SessionRecord& session);
  // The unexpired session whose token has this digest; nullopt when none.
  Result<std::optional<SessionRecord>> session(const std::string& token_digest, std::int64_t now);
  // Ends a session; false when it did not exist.
  Result<bool> end_session(const std::string& token_digest);

  // How many challenges went to `email`, and came from `address`, since `since`.
  Result<int> challenges_for_email_since(const std::string& email, std::int64_t since);
  Result<int> challenges_from_address_since(const std::string& address, std::int64_t since);
  // Creation time of the newest challenge for `email`; nullopt when none.
  Result<std::optional<std::int64_t>> newest_challenge_time(const std::string& email);
  Result<void> add_challenge(const ChallengeRecord& challenge);
  // Checks `code` against challenge `id` in one transaction. accepted: the
  // challenge is spent and its e-mail is in `email`. wrong_code: one attempt
  // used. unusable: unknown, expired, spent, or out of attempts (the
  // `max_attempts`-th wrong code spends it).
  Result<Redemption> redeem_challenge(const std::string& id, const std::string& code, std::int64_t now,
                                      int max_attempts, std::string& email);

  // The user with this e-mail, made from `fresh` (id and seed) when new.
  Result<UserRecord> user_for_email(const std::string& email, const UserRecord& fresh);
  Result<std::optional<UserRecord>> user(const std::string& id);

  // Translations the principal has submitted on Beijing day `day`.
  Result<int> used_on(const std::string& principal, std::int64_t day);
  // Creates the job and counts it on `day`, unless a job with this key exists
  // (existing: `stored` is its row; other_request: it was made for another
  // request digest) or the principal has used `limit` already.
  Result<Submission> submit_job(const JobRecord& job, std::int64_t day, int limit, JobRecord& stored);
  Result<std::optional<JobRecord>> job(const JobKey& key);
  // queued → running under `lease`, in one statement; the job as claimed,
  // nullopt when it is no longer queued.
  Result<std::optional<JobRecord>> claim_job(const JobKey& key, const Lease& lease);
  // The oldest job that is queued and due at `now_ms`, or running under a
  // lease that ran out (its runner died), taken under `lease` in one
  // statement; the job as claimed, nullopt when none is. Rows other
  // instances are taking meanwhile are passed over.
  Result<std::optional<JobRecord>> claim_next(const Lease& lease, std::int64_t now_ms);
  // Extends the lease of every job `lease.holder` runs.
  Result<void> renew_leases(const Lease& lease);
  // running → completed (with the translation) or failed (with the code);
  // false when the job was cancelled meanwhile or is no longer `holder`'s.
  Result<bool> finish_job(const JobKey& key, const std::string& holder, const Result<std::string>& outcome);
  // running → queued, due again at `due_ms`, for a job `holder` could not
  // finish.
  Result<void> release_job(const JobKey& key, const std::string& holder, std::int64_t due_ms);
  // queued or running → cancelled; the job as it stands afterwards, nullopt
  // when there is none.
  Result<std::optional<JobRecord>> cancel_job(const JobKey& key);

  Result<void> add_feedback(const std::string& user_id, const std::string& message, std::int64_t now);

 private:
  explicit GatewayStore(std::unique_ptr<SqlDatabase> database) : db_(std::move(database)) {}
  std::unique_ptr<SqlDatabase> db_;
};

}  // namespace quilo::gateway
