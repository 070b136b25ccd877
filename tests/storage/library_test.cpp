// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <future>

#include "core/worker_pool.h"
#include "storage/library.h"
#include "storage/library_commands.h"
#include "support/temp_dir.h"

namespace quilo {
namespace {

// Events as the windows would see them: "*:<name>" when sent to all windows.
struct EventLog final : EventSink {
  // Each delivered event is recorded as "window:name", in the order it was sent.
  std::vector<std::string> sent;
  // When this is false, each emit fails with "window_error" and records nothing.
  bool deliverable = true;
  Result<void> emit_to(std::string_view window, std::string_view name, const Json&) override {
    if (!deliverable) return fail("window_error");
    sent.push_back(std::string(window) + ":" + std::string(name));
    return {};
  }
  // Broadcasts go through emit_to with the window "*", so they appear in the log as "*:<name>".
  Result<void> emit_all(std::string_view name, const Json& payload) override { return emit_to("*", name, payload); }
};

// Stands in for the account module's session reader, which answers as told.
struct ScriptedOwner final : OwnerSource {
  // Whatever owner is set is returned for any connection. Tests reassign it to change who the
  // commands act for.
  Owner owner = "local";
  Result<Owner> current_owner(sqlite3*) override { return owner; }
};

// Two distinct signed-in owners, both different from "local".
const std::string account = "account:0b6e1cf4-5a43-4c6b-9d62-2f7d3e0c8a11";
const std::string other_account = "account:7c1d9a52-03be-4e8f-a6f4-9b2c5d7e1f30";

// Builds the object a list answer holds for each clip, with its owner, kind, source and result.
Json entry(const std::string& owner, std::string_view kind, std::string_view source, std::string_view result) {
  return {{"owner", owner}, {"kind", kind}, {"source", source}, {"result", result}};
}

class LibraryTest : public ::testing::Test {
 protected:
  test::TempDir dir_;
  // Each test opens a new store in its own temp directory, so every test starts empty; .value()
  // assumes the open succeeds.
  std::unique_ptr<Store> store_ = std::move(Store::open(dir_.path()).value());
  EventLog events_;
  ScriptedOwner owner_;
  WorkerPool pool_{1};
  Dispatcher dispatcher_{pool_};

  // The commands are bound in SetUp, after all members exist, using the same store, sink and owner
  // source that the tests inspect.
  void SetUp() override { bind_library_commands(dispatcher_, {*store_, events_, owner_}); }

  // The command's JSON result, or its error string.
  Result<Json> call(std::string_view name, const Json& args) {
    std::promise<Answer> promise;
    dispatcher_.invoke(name, {.body = args.dump()}, [&](Answer a) { promise.set_value(std::move(a)); });
    Answer answer = promise.get_future().get();
    // A failed answer becomes a Result error carrying the answer's error string, which tests then
    // read as error().code.
    if (answer.status != Answer::Status::ok) return fail(answer.error);
    return std::get<Json>(answer.value);
  }
  Result<Json> list() { return call("library", {{"action", "list"}}); }
  // The `library` action "favorite" as the signed-out user.
  Result<Json> favorite(std::string_view source, std::string_view result = "x") {
    // The favorite action is sent with expectedOwner "local", so it only works while owner_ is
    // "local".
    return call("library",
                {{"action", "favorite"}, {"source", source}, {"result", result}, {"expectedOwner", "local"}});
  }

  // History is recorded only when the setting "ui_remember:<owner>" holds exactly the string
  // "true".
  void remember(const std::string& owner) { ASSERT_TRUE(store_->write("ui_remember:" + owner, "true")); }
  Result<bool> record(const std::string& owner, std::string_view source, std::string_view result) {
    // Calls record_recent directly under the store lock, skipping the commands' owner checks and
    // events. The result is true when a row was written, false when the call was skipped, or an
    // error.
    return store_->locked([&](sqlite3* db) { return record_recent(db, owner, source, result); });
  }
  // The owner's sources of one kind, newest first.
  std::vector<std::string> sources(const std::string& owner, std::string_view kind) {
    // Filters list_clips by kind and keeps its newest-first order.
    auto clips = store_->locked([&](sqlite3* db) { return list_clips(db, owner); }).value();
    std::vector<std::string> found;
    for (const Clip& clip : clips) {
      if (clip.kind == kind) found.push_back(clip.source);
    }
    return found;
  }
  void exec(const char* sql) {
    ASSERT_TRUE(store_->locked([&](sqlite3* db) { return execute(db, sql); }));
  }
};

TEST_F(LibraryTest, HistoryIsRecordedOnlyWhenTheOwnerRemembersExactlyTrue) {
  EXPECT_EQ(record("local", "hello", "你好"), false);
  // "false", a quoted "\"true\"", "TRUE" and "1" all count as not remembering.
  for (const char* value : {"false", "\"true\"", "TRUE", "1"}) {
    ASSERT_TRUE(store_->write("ui_remember:local", value));
    EXPECT_EQ(record("local", "hello", "你好"), false) << value;
  }
  remember(account);  // another owner's choice does not count
  EXPECT_EQ(record("local", "hello", "你好"), false);
  EXPECT_EQ(list().value(), Json::array());

  remember("local");
  EXPECT_EQ(record("local", "hello", "你好"), true);
  EXPECT_EQ(list().value(), Json::array({entry("local", "recent", "hello", "你好")}));
}

TEST_F(LibraryTest, BlankPairsAreNotRecorded) {
  remember("local");
  struct Case {
    std::string_view source, result;
  };
  // A side counts as blank after trimming, including a lone U+3000, and a blank side stops the
  // pair from being recorded.
  for (auto c : {Case{"", "x"}, Case{"x", ""}, Case{" \t\n", "x"}, Case{"x", "\u3000"}}) {
    EXPECT_EQ(record("local", c.source, c.result), false) << c.source << "|" << c.result;
  }
  EXPECT_EQ(list().value(), Json::array());
}

// The 101 pairs "pair 0" to "pair 100" leave 100 rows, with "pair 0" dropped. The trim touches
// only this owner's recent rows, so the other owner's history and the favourite stay.
TEST_F(LibraryTest, HistoryKeepsTheNewest100OfThatOwnerOnly) {
  remember("local");
  remember(account);
  ASSERT_TRUE(record(account, "theirs", "x"));
  // A favourite inserted straight into scoped_clips, without going through a command.
  exec("INSERT INTO scoped_clips(owner,kind,source,result) VALUES ('local','favorite','kept','x')");
  for (int i = 0; i <= 100; ++i) ASSERT_EQ(record("local", "pair " + std::to_string(i), "x"), true) << i;

  auto history = sources("local", recent_kind);
  ASSERT_EQ(history.size(), 100u);
  EXPECT_EQ(history.front(), "pair 100");
  EXPECT_EQ(history.back(), "pair 1");
  EXPECT_EQ(sources("local", favorite_kind), std::vector<std::string>{"kept"});
  EXPECT_EQ(sources(account, recent_kind), std::vector<std::string>{"theirs"});
}

// An equal source and result moves the existing row to the top instead of adding one, so a, b, a
// gives [a, b]. The same source with another result is a new row, giving [b, a, b].
TEST_F(LibraryTest, RecordingAnEqualPairMovesItToTheTop) {
  remember("local");
  for (const char* source : {"a", "b", "a"}) ASSERT_TRUE(record("local", source, "x"));
  ASSERT_TRUE(record("local", "b", "other translation"));
  EXPECT_EQ(sources("local", recent_kind), (std::vector<std::string>{"b", "a", "b"}));
}

TEST_F(LibraryTest, AFailedRecordLeavesTheHistoryAsItWas) {
  remember("local");
  // One hundred pairs fill the history, so the next record has to trim.
  for (int i = 0; i < 100; ++i) ASSERT_TRUE(record("local", "pair " + std::to_string(i), "x"));
  // The insert of the 101st pair succeeds; the trim after it is refused.
  exec("CREATE TRIGGER no_trim BEFORE DELETE ON scoped_clips BEGIN SELECT RAISE(ABORT, 'refused'); END;");
  EXPECT_EQ(record("local", "pair 100", "x").error().code, "storage_error");
  // "pair 99" is still on top, so the insert was rolled back together with the failed trim.
  EXPECT_EQ(sources("local", recent_kind).front(), "pair 99");

  // Nothing was left open on the connection: the next record commits.
  exec("DROP TRIGGER no_trim");
  // The same record now commits: "pair 100" goes in, "pair 0" is trimmed, and 100 rows remain.
  EXPECT_EQ(record("local", "pair 100", "x"), true);
  EXPECT_EQ(sources("local", recent_kind).size(), 100u);
}

TEST_F(LibraryTest, ListMixesTheOwnersHistoryAndFavouritesNewestFirst) {
  remember("local");
  // Saving through favorite_state adds a favourite, the same as the favorite action does.
  ASSERT_TRUE(call("favorite_state", {{"source", "x"}, {"result", "1"}, {"saved", true}, {"expectedOwner", "local"}}));
  ASSERT_TRUE(call("library", {{"action", "recent"}, {"source", "y"}, {"result", "2"}, {"expectedOwner", "local"}}));
  ASSERT_TRUE(favorite("z", "3"));
  // From here, the commands act for the account and need that account as expectedOwner.
  owner_.owner = account;
  ASSERT_TRUE(call("library", {{"action", "favorite"}, {"source", "w"}, {"result", "4"}, {"expectedOwner", account}}));

  EXPECT_EQ(list().value(), Json::array({entry(account, "favorite", "w", "4")}));
  owner_.owner = "local";
  // The list holds only the current owner's rows, with both kinds mixed newest first.
  EXPECT_EQ(list().value(), Json::array({entry("local", "favorite", "z", "3"), entry("local", "recent", "y", "2"),
                                         entry("local", "favorite", "x", "1")}));
}

// Each case sets the current owner and runs one command, where an empty error means success. A
// change needs an expectedOwner equal to the current owner. A read without expectedOwner passes,
// but one naming another owner is refused. A pending owner is refused with account_sync_pending.
TEST_F(LibraryTest, OwnerChecks) {
  struct Case {
    Owner current;
    std::string command;
    Json args;
    std::string error;  // empty: succeeds
  };
  // A default-constructed Owner, which stands for an owner not yet settled.
  const Owner pending;
  Json favorite = {{"action", "favorite"}, {"source", "s"}, {"result", "r"}};
  Json saved = {{"source", "s"}, {"result", "r"}, {"saved", true}};
  Json read = {{"source", "s"}, {"result", "r"}};
  // Takes a copy of the arguments and adds expectedOwner to it.
  auto expecting = [](Json args, const std::string& owner) {
    args["expectedOwner"] = owner;
    return args;
  };
  for (const Case& c : {
           Case{"local", "library", {{"action", "list"}}, ""},
           Case{"local", "library", {{"action", "list"}, {"expectedOwner", account}}, "account_changed"},
           Case{account, "library", {{"action", "list"}, {"expectedOwner", account}}, ""},
           Case{"local", "library", favorite, "account_changed"},
           Case{account, "library", expecting(favorite, "local"), "account_changed"},
           Case{account, "library", expecting(favorite, other_account), "account_changed"},
           Case{account, "library", expecting(favorite, account), ""},
           Case{pending, "library", expecting(favorite, account), "account_sync_pending"},
           Case{pending, "library", expecting({{"action", "clear_recent"}}, account), "account_sync_pending"},
           Case{"local", "favorite_state", read, ""},
           Case{"local", "favorite_state", expecting(read, account), "account_changed"},
           Case{"local", "favorite_state", saved, "account_changed"},
           Case{"local", "favorite_state", expecting(saved, "local"), ""},
           Case{pending, "favorite_state", read, "account_sync_pending"},
       }) {
    owner_.owner = c.current;
    auto answer = call(c.command, c.args);
    if (c.error.empty()) {
      EXPECT_TRUE(answer) << c.args << ": " << answer.error().code;
    } else {
      ASSERT_FALSE(answer) << c.args;
      EXPECT_EQ(answer.error().code, c.error) << c.args;
    }
  }
}

TEST_F(LibraryTest, AnUnconfirmedOwnerListsNothing) {
  remember("local");
  ASSERT_TRUE(record("local", "mine", "x"));
  // When the owner is unconfirmed, list answers empty, whether or not an expectedOwner is sent.
  owner_.owner = std::nullopt;
  EXPECT_EQ(list().value(), Json::array());
  EXPECT_EQ(call("library", {{"action", "list"}, {"expectedOwner", "local"}}).value(), Json::array());
}

TEST_F(LibraryTest, ActionsWithoutWhatTheyNeedAreRefusedAndChangeNothing) {
  // Cases: a missing result, a blank source or result (U+3000 included), recent without a source,
  // a delete without selected or with null selected, and an unknown or wrongly capitalised action.
  // Each is refused as invalid_input.
  for (Json args : {
           Json{{"action", "favorite"}, {"source", "s"}},
           Json{{"action", "favorite"}, {"source", "   "}, {"result", "r"}},
           Json{{"action", "favorite"}, {"source", "s"}, {"result", "\u3000\n"}},
           Json{{"action", "recent"}, {"result", "r"}},
           Json{{"action", "delete_favorites"}},
           Json{{"action", "delete_recent"}, {"selected", nullptr}},
           Json{{"action", "clear_all"}},
           Json{{"action", "List"}},
       }) {
    args["expectedOwner"] = "local";
    auto answer = call("library", args);
    ASSERT_FALSE(answer) << args;
    EXPECT_EQ(answer.error().code, "invalid_input") << args;
  }
  // Saving through favorite_state needs a non-blank source and result.
  for (Json args : {Json{{"source", " "}, {"result", "r"}}, Json{{"source", "s"}, {"result", ""}}}) {
    args["saved"] = true;
    args["expectedOwner"] = "local";
    EXPECT_EQ(call("favorite_state", args).error().code, "invalid_input") << args;
  }
  EXPECT_EQ(list().value(), Json::array());
  // The refused calls stored nothing and sent no event.
  EXPECT_TRUE(events_.sent.empty());
}

// Each successful change sends one event to all windows: "history-changed" for recent rows and
// "favorites-changed" for favourites. list sends nothing.
TEST_F(LibraryTest, EachChangeIsAnnouncedToEveryWindow) {
  remember("local");
  struct Case {
    Json args;
    std::string event;
  };
  // selected is an array of [source, result] pairs.
  Json pair = Json::array({Json::array({"s", "r"})});
  for (const Case& c : {
           Case{{{"action", "list"}}, ""},
           Case{{{"action", "recent"}, {"source", "s"}, {"result", "r"}}, "*:history-changed"},
           Case{{{"action", "delete_recent"}, {"selected", pair}}, "*:history-changed"},
           Case{{{"action", "clear_recent"}}, "*:history-changed"},
           Case{{{"action", "favorite"}, {"source", "s"}, {"result", "r"}}, "*:favorites-changed"},
           Case{{{"action", "delete_favorites"}, {"selected", pair}}, "*:favorites-changed"},
           Case{{{"action", "clear_favorite"}}, "*:favorites-changed"},
       }) {
    events_.sent.clear();
    Json args = c.args;
    args["expectedOwner"] = "local";
    ASSERT_TRUE(call("library", args)) << args;
    EXPECT_EQ(events_.sent, c.event.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.event}) << args;
  }
}

TEST_F(LibraryTest, RecentActionAnswersNullWhenNothingIsRecorded) {
  Json args = {{"action", "recent"}, {"source", "s"}, {"result", "r"}, {"expectedOwner", "local"}};
  // Without remember, the recent action answers null. With remember but a blank source, it is
  // still null, and no event is sent. Once a row is recorded, the answer is the owner's updated
  // list.
  EXPECT_EQ(call("library", args).value(), Json());
  remember("local");
  args["source"] = " ";
  EXPECT_EQ(call("library", args).value(), Json());
  EXPECT_TRUE(events_.sent.empty());
  args["source"] = "s";
  EXPECT_EQ(call("library", args).value(), Json::array({entry("local", "recent", "s", "r")}));
}

TEST_F(LibraryTest, DeletingSelectedPairsIgnoresMissingOnesAndTheOtherKind) {
  remember("local");
  for (const char* source : {"a", "b", "c"}) ASSERT_TRUE(favorite(source));
  ASSERT_TRUE(record("local", "a", "x"));
  // Only favourites matching both source and result are deleted. "b" with another result and the
  // "missing" pair are ignored, and the recent "a" stays. The answer is the list after the delete.
  Json selected = Json::array({{"a", "x"}, {"c", "x"}, {"b", "not its translation"}, {"missing", "x"}});
  auto answer = call("library", {{"action", "delete_favorites"}, {"selected", selected}, {"expectedOwner", "local"}});
  EXPECT_EQ(answer.value(), Json::array({entry("local", "recent", "a", "x"), entry("local", "favorite", "b", "x")}));
}

TEST_F(LibraryTest, ClearingEmptiesOneKindOfOneOwner) {
  remember("local");
  remember(account);
  ASSERT_TRUE(record("local", "mine", "x"));
  ASSERT_TRUE(record(account, "theirs", "x"));
  exec("INSERT INTO scoped_clips(owner,kind,source,result) VALUES ('local','favorite','kept','x')");
  // clear_recent removes only the local owner's recent rows. The local favourite and the account's
  // history stay, and the answer is the remaining list.
  auto answer = call("library", {{"action", "clear_recent"}, {"expectedOwner", "local"}});
  EXPECT_EQ(answer.value(), Json::array({entry("local", "favorite", "kept", "x")}));
  EXPECT_EQ(sources(account, recent_kind), std::vector<std::string>{"theirs"});
}

TEST_F(LibraryTest, FavoriteActionMovesAnEqualPairUpButSavingKeepsItsPlace) {
  auto save = [&](const char* source, bool saved) {
    return call("favorite_state", {{"source", source}, {"result", "x"}, {"saved", saved}, {"expectedOwner", "local"}});
  };
  ASSERT_TRUE(favorite("a"));
  ASSERT_TRUE(favorite("b"));
  // Saving "a" again through favorite_state keeps its place below "b", whereas the favorite action
  // moves it to the top.
  EXPECT_EQ(save("a", true).value(), true);
  EXPECT_EQ(sources("local", favorite_kind), (std::vector<std::string>{"b", "a"}));
  ASSERT_TRUE(favorite("a"));
  EXPECT_EQ(sources("local", favorite_kind), (std::vector<std::string>{"a", "b"}));
}

TEST_F(LibraryTest, FavoriteStateSetsAndReadsOneRow) {
  auto state = [&](Json args) {
    args["source"] = "s";
    args["result"] = "r";
    return call("favorite_state", args).value();
  };
  // A call without "saved" only reads whether the row exists and needs no expectedOwner. Saving
  // twice leaves one row.
  EXPECT_EQ(state({}), false);
  EXPECT_EQ(state({{"saved", true}, {"expectedOwner", "local"}}), true);
  EXPECT_EQ(state({{"saved", true}, {"expectedOwner", "local"}}), true);
  EXPECT_EQ(sources("local", favorite_kind), std::vector<std::string>{"s"});
  EXPECT_EQ(state({}), true);
  EXPECT_EQ(state({{"saved", false}, {"expectedOwner", "local"}}), false);
  // Removing a favourite that is not there still tells the windows.
  EXPECT_EQ(state({{"saved", false}, {"expectedOwner", "local"}}), false);
  EXPECT_EQ(state({}), false);
  // Four events, one for each call with "saved": both saves and both removals. Reads send none.
  EXPECT_EQ(events_.sent, std::vector<std::string>(4, "*:favorites-changed"));
}

TEST_F(LibraryTest, AnUndeliverableEventDoesNotUndoTheChange) {
  events_.deliverable = false;
  // The failed broadcast does not fail the command: the answer is still true and the row stays.
  EXPECT_EQ(call("favorite_state", {{"source", "s"}, {"result", "r"}, {"saved", true}, {"expectedOwner", "local"}})
                .value(),
            true);
  EXPECT_EQ(sources("local", favorite_kind), std::vector<std::string>{"s"});
}

TEST_F(LibraryTest, ADamagedTableIsAStorageError) {
  // A table of that name from elsewhere: creation is skipped, every use fails.
  exec("CREATE TABLE scoped_clips (x)");
  remember("local");
  // Listing, reading a favourite and recording all fail as storage_error against the foreign
  // table.
  EXPECT_EQ(list().error().code, "storage_error");
  EXPECT_EQ(call("favorite_state", {{"source", "s"}, {"result", "r"}}).error().code, "storage_error");
  EXPECT_EQ(record("local", "s", "r").error().code, "storage_error");
}

}  // namespace
}  // namespace quilo
