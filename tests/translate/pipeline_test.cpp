// SPDX-License-Identifier: MIT
#include "translate/pipeline.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>

#include <condition_variable>
#include <fstream>
#include <future>
#include <latch>
#include <random>
#include <thread>

#include "apple/apple_translation.h"
#include "core/uuid.h"
#include "storage/library.h"
#include "support/fake_gateway.h"
#include "support/temp_dir.h"

namespace quilo {
namespace {

using namespace std::chrono_literals;

// Events as the page would see them, waitable.
class EventLog final : public EventSink {
 public:
  // closed_ is checked first, so once a test sets it every emit fails with "window_error" and
  // nothing is recorded. The MainWindowGone test expects translate to answer "window_closed" then.
  Result<void> emit_to(std::string_view window, std::string_view name, const Json& payload) override {
    if (closed_) return fail("window_error");
    std::lock_guard lock(mutex_);
    events_.push_back({std::string(window), std::string(name), payload});
    changed_.notify_all();
    return {};
  }
  // Broadcasts are recorded under the window name "*".
  Result<void> emit_all(std::string_view name, const Json& payload) override { return emit_to("*", name, payload); }

  // The terminal "translation" payload of `id` (waits for it).
  Json ended(const std::string& id) {
    std::unique_lock lock(mutex_);
    Json found;
    // Each wake rescans every event and keeps the last terminal payload of `id`. If none is ever
    // sent, this waits forever.
    changed_.wait(lock, [&] {
      for (const auto& e : events_) {
        if (e.name == "translation" && e.payload["id"] == id && e.payload["state"] != "loading") found = e.payload;
      }
      return !found.is_null();
    });
    return found;
  }
  // Returns every "translation" payload of `id` in the order sent, "loading" included, without
  // waiting.
  std::vector<Json> translations(const std::string& id) {
    std::lock_guard lock(mutex_);
    std::vector<Json> found;
    for (const auto& e : events_) {
      if (e.name == "translation" && e.payload["id"] == id) found.push_back(e.payload);
    }
    return found;
  }
  std::size_t count(std::string_view name) {
    std::lock_guard lock(mutex_);
    return std::ranges::count_if(events_, [&](const auto& e) { return e.name == name; });
  }
  // Counts terminal payloads of every id together; the concurrency test waits until this reaches
  // its number of starts.
  std::size_t terminal_translations() {
    std::lock_guard lock(mutex_);
    return std::ranges::count_if(events_, [](const auto& e) {
      return e.name == "translation" && e.payload["state"] != "loading";
    });
  }
  // Atomic because emit_to reads it before taking the mutex while the test thread sets it.
  std::atomic<bool> closed_ = false;

 private:
  struct Sent {
    std::string window, name;
    Json payload;
  };
  std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<Sent> events_;
};

// A service the test holds in its hand: it answers when released, or when
// stopped if it honours cancellation.
struct HeldService {
  std::mutex mutex;
  std::condition_variable changed;
  bool released = false;
  bool honours_stop = true;
  std::atomic<int> started = 0;
  Result<std::string> answer = std::string("held");

  // Blocks until release, or until `stop` is requested if honours_stop is set. A stop without
  // release answers "cancelled"; after a release, `answer` is returned even if a stop came first.
  Result<std::string> run(std::stop_token stop) {
    // Counted before the lock so a test spinning on `started` sees the run has been entered.
    ++started;
    std::unique_lock lock(mutex);
    std::condition_variable_any waiter;
    // The stop callback wakes the wait, so a cancellation is noticed without polling.
    std::stop_callback wake(stop, [&] { changed.notify_all(); });
    changed.wait(lock, [&] { return released || (honours_stop && stop.stop_requested()); });
    if (!released) return fail("cancelled");
    return answer;
  }
  // Release is permanent: every run after it returns at once, which TearDown and the concurrency
  // test rely on.
  void release() {
    std::lock_guard lock(mutex);
    released = true;
    changed.notify_all();
  }
};

class PipelineTest : public ::testing::Test {
 protected:
  test::FakeGateway fake_;
  test::TempDir dir_;
  // dir_ is declared above, so its folder exists when the store opens in it.
  std::unique_ptr<Store> store_ = std::move(Store::open(dir_.path()).value());
  EventLog events_;
  LastError last_error_;
  ManualClock clock_;
  std::unique_ptr<CurlHttpClient> http_;
  std::unique_ptr<Gateway> gateway_;
  std::unique_ptr<Account> account_;
  HeldService apple_;
  // The personal channel's answer; the failure and concurrency tests replace it before
  // translating.
  std::function<Result<std::string>(const TranslationRequest&)> personal_ = [](const TranslationRequest& r) {
    return Result<std::string>("personal:" + r.text);
  };
  std::unique_ptr<AppleTranslation> companion_;  // when set, the apple channel runs it
  std::unique_ptr<Pipeline> pipeline_;
  std::mutex held_runs_mutex_;
  std::vector<std::jthread> held_runs_;  // the held apple service's runs; guarded by held_runs_mutex_
  // Declared after everything its tasks use, so it joins them first.
  static constexpr unsigned kPoolThreads = 8;
  WorkerPool pool_{kPoolThreads};

  // Returns once every thread of the pool has been free at one moment, so
  // every task posted before has ended.
  void wait_for_idle_pool() {
    // Shared, so the last task may still be leaving them when this returns.
    auto all_free = std::make_shared<std::latch>(kPoolThreads);
    // Each task blocks on all_free until kPoolThreads tasks have arrived, which needs every thread
    // running one of them at once. Waiting on left then confirms all passed that point.
    auto left = std::make_shared<std::latch>(kPoolThreads);
    for (unsigned i = 0; i < kPoolThreads; ++i) {
      pool_.post([all_free, left] {
        all_free->arrive_and_wait();
        left->count_down();
      });
    }
    left->wait();
  }

  void SetUp() override {
    // The client trusts the gateway's throwaway authority through its CA file, passed as a
    // one-element span.
    ASSERT_TRUE(fake_.start());
    std::filesystem::path ca = fake_.ca_file();
    http_ = std::make_unique<CurlHttpClient>(CurlHttpClient::with_extra_ca({&ca, 1}).value());
    build(10s);
  }
  // A slow machine must not turn ordinary answers into time-outs; tests of
  // lost answers shorten the gateway's time-out instead.
  void build(std::chrono::milliseconds gateway_timeout) {
    // The old pipeline goes before the gateway and account it was built on are replaced.
    pipeline_.reset();
    gateway_ = std::make_unique<Gateway>(*http_, fake_.base_url(), gateway_timeout);
    account_ = std::make_unique<Account>(*store_, *gateway_, events_, dir_.path());
    pipeline_ = std::make_unique<Pipeline>(PipelineServices{
        .store = *store_,
        .account = *account_,
        .events = events_,
        .last_error = last_error_,
        .clock = clock_,
        .async_pool = pool_,
        .others = {.personal = [this](const std::string&, const TranslationRequest& r, std::stop_token,
                                      ServiceDone done) { done(personal_(r)); },
                   .apple = [this](const TranslationRequest& r, std::stop_token stop, ServiceDone done) {
                     // With a companion set, the real runner handles the request and its
                     // cancellation.
                     if (companion_) return companion_->start(r.text, r.source, r.target, stop, std::move(done));
                     // The held service blocks: a thread of its own stands in for its completion.
                     std::lock_guard lock(held_runs_mutex_);
                     // The jthread's own stop token is unused, so destroying it only joins. The
                     // held service must have been released or stopped by then.
                     held_runs_.emplace_back([this, stop, done = std::move(done)] { done(apple_.run(stop)); });
                   }}});
  }
  void TearDown() override {
    // Released first so held runs, including those that ignore stop, can finish before anything
    // they use goes.
    apple_.release();
    // Before the pool goes: the pipeline's last steps run on it.
    pipeline_.reset();
  }

  // translate_overlay's answer, once it comes.
  std::future<Result<std::string>> overlay(TranslationRequest request) {
    // Shared so the callback, which may run on another thread after this returns, keeps the
    // promise alive.
    auto answer = std::make_shared<std::promise<Result<std::string>>>();
    pipeline_->translate_overlay(std::move(request),
                                 [answer](Result<std::string> translation) { answer->set_value(std::move(translation)); });
    return answer->get_future();
  }

  // The apple channel through the real companion runner, with a stand-in
  // companion script beside a stand-in Apertium.
  void use_companion(std::string_view body) {
    auto write = [](const std::filesystem::path& path, std::string_view text) {
      std::ofstream(path) << "#!/bin/sh\n" << text << "\n";
      chmod(path.c_str(), 0755);
    };
    // A stub that succeeds; the search path given below puts dir_ first, so this is the one found.
    write(dir_.path() / "apertium", "exit 0");
    write(dir_.path() / "quilo-translation", body);
    companion_ = std::make_unique<AppleTranslation>(dir_.path() / "quilo-translation",
                                                    dir_.path().string() + ":/usr/bin:/bin", clock_);
  }

  // A default Channel is what these tests use for the official service.
  static TranslationRequest request(std::string id, Channel channel = {}, std::string text = "hello") {
    return {.id = std::move(id), .text = std::move(text), .source = "en", .target = "ja", .channel = channel};
  }
  static std::string fresh_id() { return new_uuid()->text(); }
  // Turns remembering on or off for the "local" owner whose clips library() lists.
  void remember(bool on) { ASSERT_TRUE(store_->write("ui_remember:local", on ? "true" : "false")); }
  std::vector<Clip> library() {
    return store_->locked([](sqlite3* db) -> Result<std::vector<Clip>> {
      TRY(ensure_clips(db));
      return list_clips(db, "local");
    }).value();
  }
  std::size_t received(const std::string& method_and_path) {
    std::size_t n = 0;
    // Counts recorded gateway requests whose method and path match exactly.
    for (const auto& r : fake_.received()) n += (r.method + " " + r.path) == method_and_path;
    return n;
  }
  // Lets the official job's first poll happen.
  void first_poll() {
    // The job must be asleep on the clock before time moves, or the advance would pass unseen.
    // 500ms is the interval before the first poll.
    clock_.await_waiters(1);
    clock_.advance(500ms);
  }
};

TEST_F(PipelineTest, OfficialTranslationIsReportedAndRecordedWhenRemembering) {
  remember(true);
  std::string id = fresh_id();
  ASSERT_TRUE(pipeline_->translate(request(id)));
  first_poll();
  Json done = events_.ended(id);
  EXPECT_EQ(done, (Json{{"id", id}, {"state", "completed"}, {"translation", "ja:hello"}, {"owner", "local"}}));
  EXPECT_EQ(events_.translations(id).front(), (Json{{"id", id}, {"state", "loading"}}));
  ASSERT_EQ(library().size(), 1u);
  EXPECT_EQ(library()[0].result, "ja:hello");
  // Exactly one history change for the one recorded clip.
  EXPECT_EQ(events_.count("history-changed"), 1u);
  auto submitted = fake_.received();
  auto post = std::ranges::find_if(submitted, [](const auto& r) { return r.method == "POST" && r.path == "/translations"; });
  ASSERT_NE(post, submitted.end());
  // The request id doubles as the job's idempotency key.
  EXPECT_EQ(post->idempotency_key, id);
  EXPECT_EQ(post->body, (Json{{"text", "hello"}, {"source", "en"}, {"target", "ja"}}));
  EXPECT_EQ(pipeline_->active().size(), 0u);
}

TEST_F(PipelineTest, NotRememberingRecordsNothing) {
  std::string id = fresh_id();
  ASSERT_TRUE(pipeline_->translate(request(id, {Channel::Kind::personal, "personal"})));
  EXPECT_EQ(events_.ended(id)["translation"], "personal:hello");
  EXPECT_TRUE(library().empty());
  EXPECT_EQ(events_.count("history-changed"), 0u);
}

TEST_F(PipelineTest, BadRequestsFailAtOnceAndEmitNothing) {
  struct Case {
    TranslationRequest request;
    std::string error;
  };
  for (const Case& c : {
           // Text of whitespace alone counts as empty.
           Case{request(fresh_id(), {}, "  \n\t"), "invalid_input"},
           Case{{.id = fresh_id(), .text = "x", .source = "en", .target = ""}, "invalid_input"},
       }) {
    EXPECT_EQ(pipeline_->translate(c.request).error().code, c.error);
  }
  EXPECT_EQ(events_.count("translation"), 0u);
  EXPECT_EQ(overlay({.id = fresh_id(), .text = "x", .source = "", .target = "ja"}).get().error().code,
            "invalid_input");
  // The official service needs a UUID for its job.
  ASSERT_TRUE(pipeline_->translate(request("not-a-uuid")));
  // This request is accepted, then fails as an event, and its code becomes the last error.
  EXPECT_EQ(events_.ended("not-a-uuid")["code"], "invalid_input");
  EXPECT_EQ(last_error_.read().value(), "invalid_input");
}

TEST_F(PipelineTest, SecondStartOfARunningIdIsBusyAndTheFirstGoesOn) {
  ASSERT_TRUE(pipeline_->translate(request("a", {Channel::Kind::apple})));
  // The first run is still held by the apple service, so the same id is refused.
  EXPECT_EQ(pipeline_->translate(request("a", {Channel::Kind::apple})).error().code, "busy");
  apple_.release();
  EXPECT_EQ(events_.ended("a")["translation"], "held");
  // "loading" and the terminal payload only; the refused start emitted nothing.
  EXPECT_EQ(events_.translations("a").size(), 2u);
  // Cancelling an id that has finished changes nothing.
  EXPECT_TRUE(pipeline_->cancel("a"));
  EXPECT_TRUE(pipeline_->cancel("never-started"));
  EXPECT_EQ(events_.translations("a").size(), 2u);
}

TEST_F(PipelineTest, CancelledRequestReportsCancelledEvenIfTheServiceAnswers) {
  remember(true);
  apple_.honours_stop = false;  // answers after the cancellation anyway
  ASSERT_TRUE(pipeline_->translate(request("a", {Channel::Kind::apple})));
  while (apple_.started == 0) std::this_thread::yield();
  // The service is running by now, so the cancel reaches it mid-run.
  ASSERT_TRUE(pipeline_->cancel("a"));
  apple_.release();
  // Although the service answered "held", the outcome is cancelled, with no translation and no
  // clip.
  EXPECT_EQ(events_.ended("a"), (Json{{"id", "a"}, {"state", "cancelled"}}));
  EXPECT_TRUE(library().empty());
  EXPECT_EQ(last_error_.read().value(), std::nullopt);  // a cancellation is no failure
}

TEST_F(PipelineTest, CancellingARunningCompanionEndsItAndReportsCancelled) {
  std::filesystem::path pid_file = dir_.path() / "companion.pid";
  // exec makes sleep take over the shell's process, so the pid written is the one the runner must
  // end.
  use_companion("echo $$ > " + pid_file.string() + "; exec sleep 600");
  ASSERT_TRUE(pipeline_->translate(request("a", {Channel::Kind::apple})));
  while (!std::filesystem::exists(pid_file) || std::filesystem::file_size(pid_file) == 0) std::this_thread::yield();
  // The file can exist before echo has written to it, hence the size check in the wait above.
  pid_t companion = std::stoi([&] {
    std::ifstream in(pid_file);
    std::string pid;
    in >> pid;
    return pid;
  }());
  ASSERT_TRUE(pipeline_->cancel("a"));
  EXPECT_EQ(events_.ended("a"), (Json{{"id", "a"}, {"state", "cancelled"}}));
  EXPECT_NE(::kill(companion, 0), 0);  // killed and reaped, not left running

  // A later request through a fresh companion still works after the cancellation.
  use_companion("printf Hola");
  EXPECT_EQ(overlay(request("b", {Channel::Kind::apple})).get().value(), "Hola");
}

TEST_F(PipelineTest, OverlayAnswersTheTranslationWithoutEvents) {
  EXPECT_EQ(overlay(request("o", {Channel::Kind::personal, "personal"})).get().value(), "personal:hello");
  EXPECT_EQ(events_.count("translation"), 0u);
}

TEST_F(PipelineTest, QueuedJobIsPolledWithGrowingIntervalsUntilTheDeadline) {
  std::string id = fresh_id();
  // Sixty queued answers outlast the 46 polls the deadline allows.
  for (int i = 0; i < 60; ++i) fake_.script("GET", "/translations/" + id, {200, R"({"state":"queued"})"});
  auto answer = overlay(request(id));
  // Poll times relative to the job's creation: 0.5, 1.5, 3.5, 5.5, … 89.5, then the deadline at 90.
  std::vector<Clock::Duration> steps = {500ms, 1s};
  // From 1.5s, 2s steps are added while the next poll stays under 90s: 1.5, 3.5, … 87.5 gives 44
  // more. That makes 46 steps, with the last poll at 89.5s.
  for (auto elapsed = 1500ms; elapsed + 2s < 90s; elapsed += 2s) steps.push_back(2s);
  std::size_t polls = 0;
  for (auto step : steps) {
    clock_.await_waiters(1);
    // One millisecond short of each poll, none may have happened; the last millisecond must bring
    // exactly one.
    clock_.advance(step - 1ms);
    clock_.await_waiters(1);
    ASSERT_EQ(received("GET /translations/" + id), polls) << "polled early";
    clock_.advance(1ms);
    clock_.await_waiters(1);
    ASSERT_EQ(received("GET /translations/" + id), ++polls);
  }
  // 89.5s plus 500ms reaches the 90s deadline, which ends the job with "timeout".
  clock_.advance(500ms);  // 90 seconds after the job was created
  EXPECT_EQ(answer.get().error().code, "timeout");
  EXPECT_EQ(polls, 46u);
}

TEST_F(PipelineTest, TransientPollingErrorsDoNotEndTheJob) {
  std::string id = fresh_id();
  // The answers queue in order across build: a 502, then a 1s answer that outlasts the 300ms
  // time-out, then the usual answer, which completes the job.
  fake_.script("GET", "/translations/" + id, {502, "Bad Gateway"});
  build(300ms);
  fake_.script("GET", "/translations/" + id, {200, R"({"state":"running"})", 1s});  // slower than the time-out
  auto answer = overlay(request(id));
  for (auto step : {500ms, 500ms, 500ms}) {  // the interval stays put after each transient error
    clock_.await_waiters(1);
    clock_.advance(step);
  }
  EXPECT_EQ(answer.get().value(), "ja:hello");
}

TEST_F(PipelineTest, JobBodiesMapToResults) {
  struct Case {
    std::string body;
    std::optional<std::string> translation;
    std::string error;
  };
  for (const Case& c : {
           // "completed" without a translation is incomplete. A failure without a code is
           // provider_error, and so is an unknown state such as "lost".
           Case{R"({"state":"completed"})", std::nullopt, "incomplete"},
           Case{R"({"state":"failed","error":{"code":"content_rejected"}})", std::nullopt, "content_rejected"},
           Case{R"({"state":"failed"})", std::nullopt, "provider_error"},
           Case{R"({"state":"cancelled"})", std::nullopt, "cancelled"},
           Case{R"({"state":"lost"})", std::nullopt, "provider_error"},
           Case{R"({"state":"completed","translation":"  你好 "})", "  你好 ", ""},
       }) {
    std::string id = fresh_id();
    fake_.script("GET", "/translations/" + id, {200, c.body});
    auto answer = overlay(request(id));
    first_poll();
    auto result = answer.get();
    if (c.translation) {
      EXPECT_EQ(result.value(), *c.translation);
    } else {
      EXPECT_EQ(result.error().code, c.error) << c.body;
    }
  }
}

TEST_F(PipelineTest, CancellingAnOfficialJobSendsOneDelete) {
  std::string id = fresh_id();
  // Three queued answers keep the job alive through its first poll and past the cancel.
  for (int i = 0; i < 3; ++i) fake_.script("GET", "/translations/" + id, {200, R"({"state":"queued"})"});
  ASSERT_TRUE(pipeline_->translate(request(id)));
  first_poll();
  // The job is asleep again before the cancel, so the DELETE comes from cancelling and not from a
  // poll.
  clock_.await_waiters(1);
  ASSERT_TRUE(pipeline_->cancel(id));
  EXPECT_EQ(events_.ended(id)["state"], "cancelled");
  EXPECT_EQ(received("DELETE /translations/" + id), 1u);
}

TEST_F(PipelineTest, LostSubmissionIsCheckedAndSentAgainOnceWithTheSameKey) {
  std::string id = fresh_id();
  build(300ms);
  fake_.script("POST", "/translations", {202, R"({"state":"queued"})", 1s});  // answer lost to the time-out
  // The check after the lost submission finds no job, so the pipeline submits again; the
  // unscripted second POST gets the usual answer.
  fake_.script("GET", "/translations/" + id, {404, R"({"code":"not_found"})"});
  auto answer = overlay(request(id));
  first_poll();
  EXPECT_EQ(answer.get().value(), "ja:hello");
  // The submission is sent exactly once more.
  EXPECT_EQ(received("POST /translations"), 2u);
  for (const auto& r : fake_.received()) {
    if (r.method == "POST" && r.path == "/translations") {
      EXPECT_EQ(r.idempotency_key, id);
    }
  }
}

TEST_F(PipelineTest, LostSubmissionWhoseJobExistsIsNotSentAgain) {
  std::string id = fresh_id();
  build(300ms);
  fake_.script("POST", "/translations", {202, R"({"state":"queued"})", 1s});
  // The job exists, so the first GET settles the lost submission and the next one completes it
  // with "t".
  fake_.script("GET", "/translations/" + id, {200, R"({"state":"queued"})"});
  fake_.script("GET", "/translations/" + id, {200, R"({"state":"completed","translation":"t"})"});
  auto answer = overlay(request(id));
  first_poll();
  EXPECT_EQ(answer.get().value(), "t");
  EXPECT_EQ(received("POST /translations"), 1u);
}

TEST_F(PipelineTest, SigningInDuringARequestWithholdsItsResult) {
  remember(true);
  ASSERT_TRUE(pipeline_->translate(request("a", {Channel::Kind::apple})));
  auto overlaid = overlay(request("b", {Channel::Kind::apple}));
  while (apple_.started < 2) std::this_thread::yield();
  // Signing in while both apple requests are held changes the account under them.
  Json challenge = account_->request_code("u@example.com").value();
  ASSERT_TRUE(account_->verify_code(challenge["challengeId"].get<std::string>(), test::FakeGateway::kCode));
  apple_.release();
  // The overlay's answer is withheld as account_changed even though the service answered.
  EXPECT_EQ(overlaid.get().error().code, "account_changed");
  // Lets any late step on the pool run before counting, so a stray event would show.
  wait_for_idle_pool();
  EXPECT_EQ(events_.translations("a").size(), 1u);  // "loading" only
  EXPECT_TRUE(library().empty());
}

TEST_F(PipelineTest, FailuresAreKeptAsTheLastError) {
  personal_ = [](const TranslationRequest&) -> Result<std::string> { return fail("rate_limited"); };
  ASSERT_TRUE(pipeline_->translate(request("p", {Channel::Kind::personal, "personal"})));
  EXPECT_EQ(events_.ended("p"), (Json{{"id", "p"}, {"state", "failed"}, {"code", "rate_limited"}}));
  EXPECT_EQ(last_error_.read().value(), "rate_limited");
}

TEST_F(PipelineTest, MainWindowGoneIsWindowClosedAndLeavesNothingRunning) {
  events_.closed_ = true;
  // translate fails at once and leaves nothing registered.
  EXPECT_EQ(pipeline_->translate(request("a", {Channel::Kind::apple})).error().code, "window_closed");
  EXPECT_EQ(pipeline_->active().size(), 0u);
}

TEST_F(PipelineTest, ManyRequestsStartedAndCancelledFromSeveralThreadsEachEndOnce) {
  // Virtual time runs on by itself so official jobs get their polls, until
  // the thread is destroyed, however the test ends.
  std::jthread ticking([&](std::stop_token done) {
    // Advances 100ms of virtual time every 200µs until the jthread is stopped or destroyed.
    while (!done.stop_requested()) {
      clock_.advance(100ms);
      std::this_thread::sleep_for(200us);
    }
  });
  // Released up front so apple requests answer at once and never hold a thread.
  apple_.release();
  personal_ = [](const TranslationRequest& r) { return Result<std::string>(r.text); };
  std::vector<std::string> ids;
  for (int i = 0; i < 20; ++i) ids.push_back(new_uuid()->text());
  std::atomic<int> started = 0, busy = 0;
  {
    std::vector<std::jthread> callers;
    for (int thread = 0; thread < 4; ++thread) {
      callers.emplace_back([&, thread] {
        // Seeded by thread number, so each thread's sequence is the same on every run.
        std::mt19937 random(thread);
        for (int i = 0; i < 75; ++i) {
          // Ids repeat across threads so that some starts collide and some re-register.
          const std::string& id = ids[random() % ids.size()];
          // Picks each of the three channel kinds; the profile id matters only for personal.
          Channel channel{static_cast<Channel::Kind>(random() % 3), "personal"};
          auto result = pipeline_->translate(request(id, channel));
          if (result) {
            ++started;
          } else {
            // An ASSERT here leaves only this thread's lambda, not the test.
            ASSERT_EQ(result.error().code, "busy");
            ++busy;
          }
          // Half the calls cancel, sometimes an id another thread started or one already finished.
          // Cancel succeeds either way.
          if (random() % 2) {
            ASSERT_TRUE(pipeline_->cancel(id));
          }
        }
      });
    }
  }
  // Every started request ends exactly once.
  while (events_.terminal_translations() < static_cast<std::size_t>(started.load())) std::this_thread::yield();
  // Every started request has ended, so virtual time may stop.
  ticking.request_stop();
  EXPECT_EQ(events_.terminal_translations(), static_cast<std::size_t>(started.load()));
  EXPECT_EQ(pipeline_->active().size(), 0u);
  // Four threads of 75 calls each: every call either started or was busy.
  EXPECT_EQ(started + busy, 300);
  EXPECT_GT(busy.load(), 0);  // the ids did collide
}

}  // namespace
}  // namespace quilo
