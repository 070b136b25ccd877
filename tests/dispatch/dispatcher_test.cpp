// SPDX-License-Identifier: MIT
#include "dispatch/dispatcher.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <future>
#include <latch>
#include <set>

#include "core/worker_pool.h"

namespace quilo {
namespace {

// Runs a call to completion and hands back its answer.
Answer call(Dispatcher& dispatcher, std::string_view name, std::string body, std::string window = "main") {
  // The promise lets the caller block until the answer arrives, whether the callback runs in place
  // or on a pool thread.
  std::promise<Answer> answer;
  dispatcher.invoke(name, CommandRequest{.window = std::move(window), .body = std::move(body)},
                    [&](Answer a) { answer.set_value(std::move(a)); });
  return answer.get_future().get();
}

// The set's insert reports false on a repeat, which flags a duplicate command name or a duplicate
// argument key within one command.
TEST(CommandTable, HoldsEveryCommandOnceWithUniqueArgumentKeys) {
  std::set<std::string_view> names;
  for (const CommandSpec& spec : command_table()) {
    EXPECT_TRUE(names.insert(spec.name).second) << spec.name;
    std::set<std::string_view> keys;
    for (const ArgSpec& arg : spec.args) EXPECT_TRUE(keys.insert(arg.key).second) << spec.name << "." << arg.key;
  }
  // The count has to change with each command added to or removed from the table.
  EXPECT_EQ(names.size(), 63u);
  EXPECT_NE(find_command("panel_pin"), nullptr);
  EXPECT_EQ(find_command("Panel_Pin"), nullptr);  // names are case-sensitive
}

// Two pool threads, so async work can run beside the test thread and the deferred test can keep
// more answers open than there are threads.
class DispatcherTest : public ::testing::Test {
 protected:
  WorkerPool pool_{2};
  Dispatcher dispatcher_{pool_};
  std::vector<CommandCall> seen_;

  // Binds `name` to a handler that records its call and answers the arguments.
  void record(std::string_view name) {
    // The handler answers its decoded arguments, so a test sees exactly what decoding kept.
    ASSERT_TRUE(dispatcher_.bind(name, [this](const CommandCall& c) -> Result<Reply> {
      seen_.push_back(c);
      return c.args;
    }));
  }
};

TEST_F(DispatcherTest, UnknownOrUnboundNamesAreNotFoundAndRunNothing) {
  record("panel_pin");
  // bind refuses a name that is not in the command table.
  EXPECT_FALSE(dispatcher_.bind("no_such_command", [](const CommandCall&) -> Result<Reply> { return Json(); }));
  // size_panel is in the table but unbound here, and it is answered not_found just like unknown,
  // wrongly cased or empty names.
  for (std::string_view name : {"no_such_command", "PANEL_PIN", "size_panel", ""}) {
    Answer answer = call(dispatcher_, name, "{}");
    EXPECT_EQ(answer.status, Answer::Status::not_found) << name;
  }
  EXPECT_TRUE(seen_.empty());
}

TEST_F(DispatcherTest, ArgumentErrorsNameCommandAndKeyAndRunNothing) {
  record("panel_pin");
  record("favorite_state");
  record("translate");
  record("library");
  record("set_ui_option");
  struct Case {
    std::string_view command, body, key;
  };
  // Each case names the key the error must quote in backticks: wrong types, a missing or null
  // required value, an unknown channel kind, a personal channel without profileId, a nested list,
  // and "(arguments)" when the body is not an object.
  for (auto c : {
           Case{"panel_pin", R"({"pinned": "yes"})", "pinned"},
           Case{"panel_pin", R"({})", "pinned"},
           Case{"panel_pin", R"({"pinned": null})", "pinned"},
           Case{"favorite_state", R"({"source": "a", "result": 3})", "result"},
           Case{"favorite_state", R"({"source": "a", "result": "b", "saved": "no"})", "saved"},
           Case{"translate", R"({"id":"1","text":"t","source":"en","target":"ja","channel":{"kind":"nope"}})", "channel"},
           Case{"translate", R"({"id":"1","text":"t","source":"en","target":"ja","channel":{"kind":"personal"}})", "channel"},
           Case{"library", R"({"action": "list", "selected": [["a"]]})", "selected"},
           Case{"set_ui_option", R"({"name": 5, "value": "dark"})", "name"},
           Case{"set_ui_option", R"({"name": "appearance"})", "value"},
           Case{"panel_pin", R"([true])", "(arguments)"},
           Case{"panel_pin", R"(not json)", "(arguments)"},
       }) {
    Answer answer = call(dispatcher_, c.command, std::string(c.body));
    EXPECT_EQ(answer.status, Answer::Status::bad_arguments) << c.body;
    EXPECT_NE(answer.error.find(std::string(c.command)), std::string::npos) << answer.error;
    EXPECT_NE(answer.error.find("`" + std::string(c.key) + "`"), std::string::npos) << answer.error;
  }
  EXPECT_TRUE(seen_.empty());
}

TEST_F(DispatcherTest, DecodesOnlyKnownMembersAndDropsNullOptionals) {
  record("favorite_state");
  record("set_ui_option");
  record("translate");
  // The unknown member extra and the null optional expectedOwner both vanish from the arguments.
  Answer answer = call(dispatcher_, "favorite_state",
                       R"({"source": "a", "result": "b", "expectedOwner": null, "extra": [1, 2]})");
  ASSERT_EQ(answer.status, Answer::Status::ok) << answer.error;
  EXPECT_EQ(std::get<Json>(answer.value), (Json{{"source", "a"}, {"result", "b"}}));

  // A JSON value argument keeps an explicit null: it is the value.
  answer = call(dispatcher_, "set_ui_option", R"({"name": "service", "value": null})");
  ASSERT_EQ(answer.status, Answer::Status::ok) << answer.error;
  EXPECT_TRUE(std::get<Json>(answer.value).contains("value"));

  // The window of the request reaches the handler unchanged.
  answer = call(dispatcher_, "translate",
                R"({"id":"1","text":"t","source":"en","target":"ja","channel":{"kind":"personal","profileId":"p"}})",
                "preferences");
  ASSERT_EQ(answer.status, Answer::Status::ok) << answer.error;
  EXPECT_EQ(seen_.back().window, "preferences");
}

// A command taking the whole record answers failed with invalid_input, not bad_arguments, when the
// body is not a JSON object.
TEST_F(DispatcherTest, WholeRecordCommandRejectsAnythingButAnObject) {
  record("save_preferences");
  for (std::string_view body : {"[]", "\"x\"", "nonsense", "null"}) {
    Answer answer = call(dispatcher_, "save_preferences", std::string(body));
    EXPECT_EQ(answer.status, Answer::Status::failed) << body;
    EXPECT_EQ(answer.error, "invalid_input") << body;
  }
  EXPECT_TRUE(seen_.empty());
}

TEST_F(DispatcherTest, RawBodyCommandGetsBytesAndHeaders) {
  record("editor_output");
  // Built with its length, 10, so the two NULs stay in the body; the handler must get these bytes
  // as they are, with the request headers beside them.
  std::string png("\x89PNG\r\n\x1a\n\0\0", 10);
  std::promise<Answer> answer;
  dispatcher_.invoke("editor_output",
                     {.body = png, .headers = {{"x-image-id", "ABC"}, {"x-action", "copy"}}},
                     [&](Answer a) { answer.set_value(std::move(a)); });
  ASSERT_EQ(answer.get_future().get().status, Answer::Status::ok);
  ASSERT_EQ(seen_.size(), 1u);
  EXPECT_EQ(seen_[0].body, png);
  EXPECT_EQ(seen_[0].headers.at("x-image-id"), "ABC");
}

TEST_F(DispatcherTest, FailuresComeBackAsTheirCode) {
  // Only the failure's code reaches the answer; its message "disk" does not.
  dispatcher_.bind("cancel", [](const CommandCall&) -> Result<Reply> { return fail("storage_error", "disk"); });
  Answer answer = call(dispatcher_, "cancel", R"({"id": "x"})");
  EXPECT_EQ(answer.status, Answer::Status::failed);
  EXPECT_EQ(answer.error, "storage_error");
}

TEST_F(DispatcherTest, PlainRunsInPlaceWhileAsyncRunsOnThePool) {
  std::thread::id plain_thread, async_thread;
  dispatcher_.bind("size_panel", [&](const CommandCall&) -> Result<Reply> {
    plain_thread = std::this_thread::get_id();
    return Json();
  });
  // The async command blocks until the plain one has run: a plain call must not
  // wait behind a slow async one.
  std::latch plain_done(1);
  dispatcher_.bind("translate_overlay", [&](const CommandCall&) -> Result<Reply> {
    async_thread = std::this_thread::get_id();
    plain_done.wait();
    return Json("译文");
  });
  std::promise<Answer> async_answer;
  dispatcher_.invoke("translate_overlay",
                     {.body = R"({"id":"1","text":"t","source":"en","target":"ja","channel":{"kind":"official"}})"},
                     [&](Answer a) { async_answer.set_value(std::move(a)); });
  bool answered_in_place = false;
  dispatcher_.invoke("size_panel", {.body = R"({"height": 300})"}, [&](Answer a) {
    answered_in_place = a.status == Answer::Status::ok;
  });
  // The callback ran before invoke returned, on the calling thread.
  EXPECT_TRUE(answered_in_place);
  EXPECT_EQ(plain_thread, std::this_thread::get_id());
  plain_done.count_down();
  EXPECT_EQ(std::get<Json>(async_answer.get_future().get().value), "译文");
  EXPECT_NE(async_thread, std::this_thread::get_id());
}

TEST_F(DispatcherTest, ThrowingBodiesAnswerAnErrorOnBothPathsAndTheProgramGoesOn) {
  struct Case {
    std::string_view command, body;
  };
  const Case plain{"size_panel", R"({"height": 300})"};
  const Case async{"get_quota", "{}"};
  const Case deferred{"check_update", "{}"};
  // Throws of a standard exception, of bad_alloc and of a plain int all end the same way: status
  // failed, code native_callback_failed and one stderr line naming the command.
  auto throwing = [](const CommandCall&) -> Result<Reply> { throw std::runtime_error("unreadable data folder"); };
  ASSERT_TRUE(dispatcher_.bind(plain.command, throwing));
  ASSERT_TRUE(dispatcher_.bind(async.command, [](const CommandCall&) -> Result<Reply> { throw std::bad_alloc(); }));
  ASSERT_TRUE(dispatcher_.bind_deferred(deferred.command, [](const CommandCall&, Responder) { throw 42; }));
  for (const Case& c : {plain, async, deferred}) {
    testing::internal::CaptureStderr();
    Answer answer = call(dispatcher_, c.command, std::string(c.body));
    std::string reported = testing::internal::GetCapturedStderr();
    EXPECT_EQ(answer.status, Answer::Status::failed) << c.command;
    EXPECT_EQ(answer.error, "native_callback_failed") << c.command;
    EXPECT_EQ(reported, "Quilo native callback failed: " + std::string(c.command) + "\n");
  }
  // Still serving: the pool threads survived the throws.
  record("get_account");
  EXPECT_EQ(call(dispatcher_, "get_account", "{}").status, Answer::Status::ok);
}

TEST_F(DispatcherTest, DeferredCommandsAnswerWhenTheirWorkEndsWithoutHoldingAThread) {
  // bind_deferred refuses a plain command.
  EXPECT_FALSE(dispatcher_.bind_deferred("size_panel", [](const CommandCall&, Responder) {}));  // plain
  // Both pool threads are left free while more answers are outstanding than
  // the pool has threads.
  std::mutex mutex;
  std::condition_variable changed;
  std::vector<Responder> waiting;
  ASSERT_TRUE(dispatcher_.bind_deferred("speak", [&](const CommandCall& c, Responder respond) {
    std::lock_guard lock(mutex);
    if (c.args["text"] == "drop") return;  // a bug: the answer is dropped
    waiting.push_back(std::move(respond));
    changed.notify_all();
  }));
  std::vector<std::future<Answer>> answers;
  for (int i = 0; i < 5; ++i) {
    // The promise lives on the heap, shared with the callback, because the answer may come after
    // this loop iteration ends.
    auto promise = std::make_shared<std::promise<Answer>>();
    answers.push_back(promise->get_future());
    dispatcher_.invoke("speak", {.body = R"({"text": "hi", "language": "en"})"},
                       [promise](Answer a) { promise->set_value(std::move(a)); });
  }
  // This call finishes while five answers are still open on a two-thread pool, which shows
  // deferred handlers hold no thread; a handler that drops its responder is answered with
  // native_callback_failed.
  Answer dropped = call(dispatcher_, "speak", R"({"text": "drop", "language": "en"})");
  EXPECT_EQ(dropped.error, "native_callback_failed");
  std::unique_lock lock(mutex);
  // The answers are given only after all five responders have been collected.
  changed.wait(lock, [&] { return waiting.size() == 5; });
  for (Responder& respond : waiting) {
    respond(Json("first"));
    respond(fail("ignored"));  // only the first answer counts
  }
  // Every promise got "first"; the second respond on each responder changed nothing.
  for (auto& answer : answers) EXPECT_EQ(std::get<Json>(answer.get().value), "first");
}

}  // namespace
}  // namespace quilo
