// SPDX-License-Identifier: MIT
// The gateway's database, the same cases on both engines: migrations,
// sessions and codes, counted submissions, and jobs held under leases that a
// second instance takes over when they run out.
#include <gtest/gtest.h>

#include <set>
#include <thread>

#include "claimed_key.h"
#include "each_engine.h"
#include "gateway/beijing_day.h"
#include "gateway/schema.h"
#include "gateway/secrets.h"
#include "gateway/store.h"
#include "support/temp_dir.h"

namespace quilo::test {
namespace {

using gateway::GatewayStore;
using gateway::JobKey;
using gateway::Lease;

// Two keys that differ in both parts, shared by the lease and claim tests below.
const JobKey kFirst{"guest:d", "0b7e4d3c-2a19-4f08-9e7d-6c5b4a392817"};
const JobKey kSecond{"user", "1c8f5e4d-3b2a-4019-8f8e-7d6c5b4a3928"};

// Runs each case once per engine; every test gets a fresh database address, so tests never see one
// another's rows, and each open() is a separate store on that address.
class GatewayStoreOn : public OnEachEngine {
 protected:
  void SetUp() override {
    OnEachEngine::SetUp();
    // A fresh address is asked for only when the engine setup raised no fatal failure.
    if (!HasFatalFailure()) address_ = fresh_address();
  }
  std::unique_ptr<gateway::SqlDatabase> connect() { return OnEachEngine::connect(address_); }
  std::unique_ptr<GatewayStore> open() { return GatewayStore::open(connect()).value(); }

  // Submits for day 1 with a limit of 100. Because this helper returns void, a failed ASSERT here
  // ends only the helper, not the calling test.
  static void submit(GatewayStore& store, const JobKey& key) {
    gateway::JobRecord stored;
    ASSERT_EQ(store.submit_job({.key = key, .text = "t", .source = "en", .target = "ja"}, 1, 100, stored).value(),
              gateway::Submission::created);
  }

  std::string address_;
};

TEST_P(GatewayStoreOn, MigratesOnceAndRefusesADatabaseFromANewerGateway) {
  // The first open migrates the empty database to the current schema.
  ASSERT_TRUE(open());
  auto again = GatewayStore::open(connect());
  ASSERT_TRUE(again) << "opening a current database again changes nothing: " << again.error().message;
  {
    auto database = connect();
    auto migrating = database->transaction().value();
    EXPECT_EQ(database->schema_version(*migrating).value(), gateway::schema_version());
    // Marks the database one version past what this gateway knows, so the next open must refuse it
    // with storage_error rather than run against it.
    ASSERT_TRUE(database->set_schema_version(*migrating, gateway::schema_version() + 1));
    ASSERT_TRUE(migrating->commit());
  }
  auto newer = GatewayStore::open(connect());
  ASSERT_FALSE(newer);
  EXPECT_EQ(newer.error().code, "storage_error");
}

TEST_P(GatewayStoreOn, KeepsSessionsUsersAndCodes) {
  auto store = open();
  ASSERT_TRUE(store->add_session(
      {.token_digest = "d1", .guest = false, .principal = "u1", .device_id = "dev", .expires_at = 100}));
  // The session expires at 100, so it is found at time 99 but not at 100: a session is valid only
  // while now is before expires_at.
  auto found = store->session("d1", 99).value();
  ASSERT_TRUE(found);
  EXPECT_FALSE(found->guest);
  EXPECT_EQ(found->principal, "u1");
  EXPECT_FALSE(store->session("d1", 100).value()) << "expired";
  // Ending a session reports whether it existed, so the second call answers false.
  EXPECT_TRUE(store->end_session("d1").value());
  EXPECT_FALSE(store->end_session("d1").value());

  // A second lookup for the same e-mail returns the first user; the new id and seed offered with
  // it are not used.
  auto first = store->user_for_email("a@example.com", {"id-1", "", "seed-1"}).value();
  auto again = store->user_for_email("a@example.com", {"id-2", "", "seed-2"}).value();
  EXPECT_EQ(again.id, first.id);
  EXPECT_EQ(again.avatar_seed, "seed-1");
  EXPECT_EQ(store->user("id-1").value()->email, "a@example.com");

  std::string salt = gateway::random_hex(8).value();
  ASSERT_TRUE(store->add_challenge({.id = "c1", .email = "a@example.com", .address = "10.0.0.1", .salt = salt,
                                    .code_digest = gateway::code_digest(salt, "123456"), .created_at = 50,
                                    .expires_at = 650}));
  // Counts since 50 include the challenge created at 50, and counts since 51 exclude it, so the
  // lower bound is inclusive.
  EXPECT_EQ(store->challenges_for_email_since("a@example.com", 50).value(), 1);
  EXPECT_EQ(store->challenges_from_address_since("10.0.0.1", 51).value(), 0);
  EXPECT_EQ(store->newest_challenge_time("a@example.com").value(), 50);
  std::string email;
  // A wrong code is refused, the right one is accepted and fills `email`, and after that the same
  // challenge is unusable even with the right code.
  EXPECT_EQ(store->redeem_challenge("c1", "000000", 60, 5, email).value(), gateway::Redemption::wrong_code);
  EXPECT_EQ(store->redeem_challenge("c1", "123456", 60, 5, email).value(), gateway::Redemption::accepted);
  EXPECT_EQ(email, "a@example.com");
  EXPECT_EQ(store->redeem_challenge("c1", "123456", 60, 5, email).value(), gateway::Redemption::unusable);
  EXPECT_TRUE(store->add_feedback("id-1", "好用", 70));
}

TEST_P(GatewayStoreOn, CountsEachNewJobOnceAndStopsAtTheLimit) {
  auto store = open();
  gateway::JobRecord stored;
  auto job = [](const std::string& id) {
    return gateway::JobRecord{.key = {"p", id}, .text = "t", .source = "en", .target = "ja"};
  };
  // Day 7 with a limit of 2: "a" is counted once, and resubmitting it is existing and not counted;
  // "b" makes 2, so "c" is over the limit and stored nowhere. On day 8 the count starts again.
  EXPECT_EQ(store->submit_job(job("a"), 7, 2, stored).value(), gateway::Submission::created);
  EXPECT_EQ(store->submit_job(job("a"), 7, 2, stored).value(), gateway::Submission::existing);
  EXPECT_EQ(stored.state, gateway::JobState::queued);
  EXPECT_EQ(store->submit_job(job("b"), 7, 2, stored).value(), gateway::Submission::created);
  EXPECT_EQ(store->submit_job(job("c"), 7, 2, stored).value(), gateway::Submission::over_limit);
  EXPECT_FALSE(store->job({"p", "c"}).value()) << "a refused job leaves no row";
  EXPECT_EQ(store->used_on("p", 7).value(), 2);
  EXPECT_EQ(store->submit_job(job("c"), 8, 2, stored).value(), gateway::Submission::created) << "a new day";
}

TEST_P(GatewayStoreOn, AJobIsTakenOverOnlyOnceItsLeaseHasRunOut) {
  auto first_instance = open();
  auto second_instance = open();
  submit(*first_instance, kFirst);
  // A lease is an owner and the time it runs until; claim_next also takes the current time.
  ASSERT_TRUE(first_instance->claim_job(kFirst, {"A", 1'000}).value());
  EXPECT_FALSE(first_instance->claim_job(kFirst, {"A", 1'000}).value()) << "a running job is not claimed twice";
  EXPECT_FALSE(second_instance->claim_next({"B", 2'000}, 999).value()) << "held by A";
  ASSERT_TRUE(first_instance->renew_leases({"A", 1'500}));
  EXPECT_FALSE(second_instance->claim_next({"B", 2'000}, 1'200).value()) << "renewed by A";
  // A renewed to 1'500, so B can take the job only at 1'501, once the lease is past.
  EXPECT_EQ(key_of(second_instance->claim_next({"B", 3'000}, 1'501)), kFirst) << "A stopped renewing";
  // After the takeover, A's late result and A's release are both ignored, because the job is now
  // held under B's name.
  EXPECT_FALSE(first_instance->finish_job(kFirst, "A", std::string("late")).value()) << "no longer A's";
  first_instance->release_job(kFirst, "A", 0).value();
  EXPECT_EQ(first_instance->job(kFirst).value()->state, gateway::JobState::running) << "A cannot hand back B's job";
  EXPECT_TRUE(second_instance->finish_job(kFirst, "B", std::string("訳")).value());
  auto done = first_instance->job(kFirst).value();
  EXPECT_EQ(done->state, gateway::JobState::completed);
  EXPECT_EQ(done->translation, "訳");
  // The source text is cleared when the translation is stored.
  EXPECT_EQ(done->text, "") << "the text goes once translated";
}

TEST_P(GatewayStoreOn, AClaimAnswersTheJobAsItTookIt) {
  auto store = open();
  gateway::JobRecord stored;
  ASSERT_EQ(store->submit_job({.key = kFirst, .text = "Hello", .source = "en", .target = "ja", .request_digest = "d1"},
                              1, 100, stored)
                .value(),
            gateway::Submission::created);
  ASSERT_EQ(store->submit_job({.key = kSecond, .text = "Bye", .source = "fr", .target = "de", .request_digest = "d2"},
                              1, 100, stored)
                .value(),
            gateway::Submission::created);
  struct Case {
    const char* how;
    Result<std::optional<gateway::JobRecord>> claimed;
    gateway::JobRecord expected;
  };
  // Claimed in order: the first by its key, the second as the oldest free one.
  const Case cases[] = {
      {"claim_job", store->claim_job(kFirst, {"A", 1'000}),
       {.key = kFirst, .text = "Hello", .source = "en", .target = "ja", .request_digest = "d1"}},
      {"claim_next", store->claim_next({"A", 1'000}, 0),
       {.key = kSecond, .text = "Bye", .source = "fr", .target = "de", .request_digest = "d2"}},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(c.claimed) << c.how << ": " << c.claimed.error().message;
    ASSERT_TRUE(*c.claimed) << c.how;
    const gateway::JobRecord& job = **c.claimed;
    EXPECT_EQ(job.key, c.expected.key) << c.how;
    EXPECT_EQ(job.state, gateway::JobState::running) << c.how;
    EXPECT_EQ(job.text, c.expected.text) << c.how;
    EXPECT_EQ(job.source, c.expected.source) << c.how;
    EXPECT_EQ(job.target, c.expected.target) << c.how;
    EXPECT_EQ(job.request_digest, c.expected.request_digest) << c.how;
    // A freshly claimed job carries neither a result nor an error code.
    EXPECT_FALSE(job.translation) << c.how;
    EXPECT_FALSE(job.error_code) << c.how;
  }
}

TEST_P(GatewayStoreOn, SentBackJobsWaitUntilDueCancelledOnesAreNeverTakenFailedOnesKeepTheirCode) {
  auto store = open();
  submit(*store, kFirst);
  submit(*store, kSecond);
  ASSERT_TRUE(store->claim_job(kFirst, {"A", 1'000}).value());
  // Released with 5'000 as its due time: claim_next skips it at 4'999 and takes it at 5'000.
  ASSERT_TRUE(store->release_job(kFirst, "A", 5'000));
  // Cancelled while still queued, kSecond is never offered to claim_next.
  ASSERT_EQ(store->cancel_job(kSecond).value()->state, gateway::JobState::cancelled);
  EXPECT_FALSE(store->claim_next({"B", 9'000}, 4'999).value());
  EXPECT_EQ(key_of(store->claim_next({"B", 9'000}, 5'000)), kFirst);
  EXPECT_EQ(store->cancel_job(kFirst).value()->state, gateway::JobState::cancelled);
  // Cancelling a running job beats its holder's later finish, and with both jobs cancelled
  // claim_next at 50'000 finds nothing.
  EXPECT_FALSE(store->finish_job(kFirst, "B", std::string("訳")).value()) << "cancelling wins";
  EXPECT_FALSE(store->claim_next({"B", 99'000}, 50'000).value());

  const JobKey third{"user", "2d9a6f5e-4c3b-4a2a-9b9f-8e7d6c5b4a39"};
  submit(*store, third);
  ASSERT_TRUE(store->claim_job(third, {"B", 99'000}).value());
  // A failure result leaves the job failed with its error code and no translation.
  EXPECT_TRUE(store->finish_job(third, "B", fail("provider_error", "upstream said no")).value());
  auto failed = store->job(third).value();
  EXPECT_EQ(failed->state, gateway::JobState::failed);
  EXPECT_EQ(failed->error_code, "provider_error");
  EXPECT_FALSE(failed->translation);
}

// Four threads, each with its own store, race claim_next under leases that never run out. Forty
// claims covering forty distinct keys show that no job went to two instances and none was missed.
TEST_P(GatewayStoreOn, InstancesClaimingAtOnceNeverTakeTheSameJob) {
  auto seed = open();
  constexpr int kJobs = 40;
  for (int i = 0; i < kJobs; ++i) submit(*seed, {"p", "job-" + std::to_string(i)});
  std::vector<std::vector<JobKey>> taken(4);
  {
    std::vector<std::jthread> instances;
    for (std::size_t i = 0; i < taken.size(); ++i) {
      // The jthreads join when the enclosing block ends, before the counts are read.
      instances.emplace_back([&, i] {
        auto store = open();
        const Lease lease{"instance-" + std::to_string(i), INT64_MAX};
        while (auto next = store->claim_next(lease, 0).value()) taken[i].push_back(next->key);
      });
    }
  }
  std::set<JobKey> all;
  std::size_t claims = 0;
  for (const auto& keys : taken) {
    claims += keys.size();
    all.insert(keys.begin(), keys.end());
  }
  EXPECT_EQ(claims, static_cast<std::size_t>(kJobs));
  EXPECT_EQ(all.size(), static_cast<std::size_t>(kJobs));
}

// Runs every GatewayStoreOn case on SQLite and PostgreSQL, naming each instance with engine_name.
INSTANTIATE_TEST_SUITE_P(Engines, GatewayStoreOn, ::testing::Values("sqlite", "postgres"), engine_name);

// Reopening the file frees a job the earlier store left running, even under a lease that never
// expires, so it is queued again and claimable at once.
TEST(GatewayStoreFile, JobsAnEarlierRunLeftRunningAreFreeAtOnce) {
  TempDir folder;
  auto file = folder.path() / "gateway.sqlite3";
  {
    auto store = GatewayStore::open_file(file).value();
    gateway::JobRecord stored;
    ASSERT_EQ(store->submit_job({.key = kFirst, .text = "t", .source = "en", .target = "ja"}, 1, 10, stored).value(),
              gateway::Submission::created);
    ASSERT_TRUE(store->claim_job(kFirst, {"earlier-run", INT64_MAX}).value());
  }
  auto store = GatewayStore::open_file(file).value();
  EXPECT_EQ(store->job(kFirst).value()->state, gateway::JobState::queued);
  EXPECT_EQ(key_of(store->claim_next({"this-run", 2'000}, 1'000)), kFirst);
}

// Beijing is UTC+8, so its midnight is 16:00 UTC. 57'599 is 15:59:59 UTC, one second before that
// turn, and 57'600 is the turn itself, so the next midnight is a full day later: the result is
// always strictly after the given time.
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
  // The Beijing day number goes up by one exactly at 57'600.
  EXPECT_EQ(gateway::beijing_day(57'599) + 1, gateway::beijing_day(57'600));
}

}  // namespace
}  // namespace quilo::test
