// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <future>

#include "core/worker_pool.h"
#include "storage/preference_commands.h"
#include "support/temp_dir.h"

namespace quilo {
namespace {

// Tests the preference commands bound onto a dispatcher. Each test sends a named command with a
// JSON body through a one-worker pool, waits for its answer, and checks what reached the settings
// store, the recording shell and the scripted shortcut binder. The fixture opens a fresh store in
// a temporary folder, so every test starts with an empty settings table. The scripted
// collaborators answer from plain fields that tests change between calls. The cases cover defaults
// on first run, bad records rejected without writes, records damaged by another connection,
// shortcut binding order and its undo, normalisation of stored options, and the exact-match rule
// for appearance themes.
struct SentEvent {
  std::string window, name;
  Json payload;
};

// The shell's side of events and appearance, as a test sees it.
struct RecordingShell final : EventSink, ThemeTarget {
  // Every event that emit_to or emit_all accepted, in order; emit_all records the window as "*".
  std::vector<SentEvent> events;
  std::vector<Theme> themes;
  // When false, every emit fails with "window_error" and records nothing, so tests can check that
  // a failed announcement does not undo stored work.
  bool deliverable = true;
  Result<void> emit_to(std::string_view window, std::string_view name, const Json& payload) override {
    if (!deliverable) return fail("window_error");
    events.push_back({std::string(window), std::string(name), payload});
    return {};
  }
  // Broadcasts go through emit_to, so they obey deliverable and land in events under window "*".
  Result<void> emit_all(std::string_view name, const Json& payload) override { return emit_to("*", name, payload); }
  void apply_theme(Theme theme) override { themes.push_back(theme); }
};

// Stand-ins for the account, service and shortcut modules, which answer as told.
struct ScriptedOwner final : OwnerSource {
  // Tests reset it to report an owner that is not confirmed yet, and set it to "account:u1" to
  // switch owner.
  Owner owner = "local";
  Result<Owner> current_owner(sqlite3*) override { return owner; }
};
struct ScriptedServices final : ServiceCatalog {
  // Drives both apple_available and whether validate_service accepts "apple".
  bool apple = false;
  bool apple_available() override { return apple; }
  // Accepts "official" and any name starting with "personal". "apple" is accepted only while apple
  // is true, and every other name fails with "unknown_profile".
  Result<void> validate_service(std::string_view service) override {
    if (service == "official" || service.starts_with("personal")) return {};
    if (service == "apple") return apple ? Result<void>() : fail("apple_unavailable");
    return fail("unknown_profile");
  }
};
struct ScriptedShortcut final : SelectionShortcut {
  // Shortcuts in the order bind accepted them, so a test can see a rebind followed by a restore.
  std::vector<std::string> bound;
  std::string refused;
  Result<void> bind(std::string_view shortcut) override {
    if (shortcut == refused) return fail("shortcut_conflict");
    bound.emplace_back(shortcut);
    return {};
  }
};

// The record get_preferences answers when nothing is stored; its key order is also the order in
// which save_preferences writes a record.
constexpr const char* defaults_text =
    R"({"shortcut":"Alt+Shift+KeyT","firstLanguage":"zh-Hans","secondLanguage":"ja",)"
    R"("frequentLanguages":["zh-Hans","ja","en"],"targetMode":"last_manual","lastManualTarget":"zh-Hans"})";

class PreferencesTest : public ::testing::Test {
 protected:
  test::TempDir dir_;
  // Declared after dir_, because members are initialised in declaration order and the folder must
  // exist first.
  std::unique_ptr<Store> store_ = std::move(Store::open(dir_.path()).value());
  RecordingShell shell_;
  ScriptedOwner owner_;
  ScriptedServices services_;
  ScriptedShortcut shortcut_;
  // A single worker, so commands run one at a time off the test thread.
  WorkerPool pool_{1};
  // dispatcher_ refers to pool_, so it is declared after it and destroyed before it.
  Dispatcher dispatcher_{pool_};

  void SetUp() override {
    // shell_ is passed twice, once as the event sink and once as the theme target.
    bind_preference_commands(dispatcher_, {*store_, shell_, shell_, owner_, services_, shortcut_});
  }

  // The command's JSON result, or its error string.
  Result<Json> call(std::string_view name, std::string body = "{}") {
    // The callback may run on the worker thread; get() blocks until the answer arrives, so the
    // lambda's reference captures stay valid.
    std::promise<Answer> promise;
    dispatcher_.invoke(name, {.body = std::move(body)}, [&](Answer a) { promise.set_value(std::move(a)); });
    Answer answer = promise.get_future().get();
    // Any status other than ok becomes an error carrying the answer's error string; an ok answer
    // is read as Json.
    if (answer.status != Answer::Status::ok) return fail(answer.error);
    return std::get<Json>(answer.value);
  }
  // Reads the store directly rather than through a command; nullopt means the key was never
  // written.
  std::optional<std::string> stored(std::string_view key) { return store_->read(key).value(); }
  // Makes every later write of a setting fail while reads keep working.
  void refuse_writes() {
    // Triggers abort every INSERT and UPDATE on settings but leave SELECT alone, so a command can
    // still read the old state and fails only when it writes.
    ASSERT_TRUE(store_->locked([](sqlite3* db) {
      return execute(db,
                     "CREATE TRIGGER no_insert BEFORE INSERT ON settings BEGIN SELECT RAISE(ABORT, 'full'); END;"
                     "CREATE TRIGGER no_update BEFORE UPDATE ON settings BEGIN SELECT RAISE(ABORT, 'full'); END;");
    }));
  }
};

TEST_F(PreferencesTest, FirstRunAnswersTheDefaults) {
  // With an empty table the options report system appearance, the local owner, remember false and
  // only the official service.
  EXPECT_EQ(call("get_preferences").value(), Json::parse(defaults_text));
  EXPECT_EQ(call("ui_options").value(),
            (Json{{"appearance", "system"}, {"owner", "local"}, {"remember", false}, {"services", {"official"}}}));
}

TEST_F(PreferencesTest, SaveStoresTheRecordInItsFixedOrder) {
  ASSERT_TRUE(call("save_preferences",
                   R"({"targetMode":"automatic","shortcut":"Alt+Shift+KeyT","firstLanguage":"en",)"
                   R"("secondLanguage":"zh-Hans","frequentLanguages":[]})"));
  // The stored text follows the defaults' key order, not the body's, and a missing
  // lastManualTarget is stored as null.
  EXPECT_EQ(stored("preferences"),
            R"({"shortcut":"Alt+Shift+KeyT","firstLanguage":"en","secondLanguage":"zh-Hans",)"
            R"("frequentLanguages":[],"targetMode":"automatic","lastManualTarget":null})");
  EXPECT_EQ(call("get_preferences").value()["lastManualTarget"], Json());
  EXPECT_TRUE(shortcut_.bound.empty());  // same shortcut: nothing rebound
  EXPECT_TRUE(shell_.events.empty());    // the caller announces the change itself
}

TEST_F(PreferencesTest, SaveRejectsBadRecordsAndChangesNothing) {
  Json base = Json::parse(defaults_text);
  // Each body is a copy of the defaults with one change, so every case differs from a valid record
  // in exactly one way.
  auto with = [&](auto change) {
    Json record = base;
    change(record);
    return record.dump();
  };
  struct Case {
    std::string body, error;
  };
  for (const Case& c : {
           // Unknown or missing keys, wrong element types, a null shortcut and a non-object all
           // give invalid_input; only a well-formed record with equal first and second languages
           // reaches distinct_languages.
           Case{with([](Json& r) { r["extra"] = 1; }), "invalid_input"},
           Case{with([](Json& r) { r.erase("targetMode"); }), "invalid_input"},
           Case{with([](Json& r) { r["frequentLanguages"] = {"en", 3}; }), "invalid_input"},
           Case{with([](Json& r) { r["lastManualTarget"] = 5; }), "invalid_input"},
           Case{with([](Json& r) { r["shortcut"] = nullptr; }), "invalid_input"},
           Case{"[]", "invalid_input"},
           Case{with([](Json& r) { r["firstLanguage"] = r["secondLanguage"] = "en"; }), "distinct_languages"},
       }) {
    auto result = call("save_preferences", c.body);
    ASSERT_FALSE(result) << c.body;
    EXPECT_EQ(result.error().code, c.error) << c.body;
  }
  // None of the rejected saves wrote the preferences row.
  EXPECT_EQ(stored("preferences"), std::nullopt);
}

TEST_F(PreferencesTest, DamagedRecordInTheFileIsReportedThenReplacedByAWholeRecord) {
  // The damage comes from outside the program: another connection on the file.
  auto damage = [&](const char* value) {
    // A second connection writes the row directly, bypassing the store's own checks.
    sqlite3* raw = nullptr;
    ASSERT_EQ(sqlite3_open((dir_.path() / "settings.sqlite").c_str(), &raw), SQLITE_OK);
    SqliteHandle other(raw);
    auto upsert = Statement::prepare(raw, "INSERT OR REPLACE INTO settings(name,value) VALUES ('preferences',?1)");
    ASSERT_TRUE(upsert);
    ASSERT_TRUE(upsert->bind(1, value));
    ASSERT_TRUE(upsert->step());
  };
  Json record = Json::parse(defaults_text);
  record["shortcut"] = "Ctrl+KeyY";
  // A wrong type, unparsable text and a record missing most keys each make get_preferences fail
  // with storage_error.
  for (const char* damaged : {R"({"shortcut": 1})", "not json", R"({"shortcut":"Ctrl+KeyY"})"}) {
    damage(damaged);
    EXPECT_EQ(call("get_preferences").error().code, "storage_error") << damaged;
    // Cleared each round so the check below sees only this save's binding.
    shortcut_.bound.clear();
    ASSERT_TRUE(call("save_preferences", record.dump())) << damaged;
    // Even a damaged record naming the same shortcut does not say what is bound.
    EXPECT_EQ(shortcut_.bound, std::vector<std::string>{"Ctrl+KeyY"}) << damaged;
    // The save replaced the damaged text with the whole record, so reading succeeds again.
    EXPECT_EQ(call("get_preferences").value(), record) << damaged;
  }
  // Over a damaged record, a refused shortcut still stores nothing.
  damage("not json");
  shortcut_.refused = "Ctrl+KeyY";
  EXPECT_EQ(call("save_preferences", record.dump()).error().code, "shortcut_conflict");
  // The refusal came before any write, so the damaged text is still stored.
  EXPECT_EQ(stored("preferences"), "not json");
}

TEST_F(PreferencesTest, NewShortcutIsBoundBeforeStoringAndARefusalStoresNothing) {
  Json record = Json::parse(defaults_text);
  record["shortcut"] = "Ctrl+KeyY";
  shortcut_.refused = "Ctrl+KeyY";
  // The binder is asked before anything is stored: while it refuses, nothing is written, and once
  // it accepts, the bound shortcut and the stored record agree.
  EXPECT_EQ(call("save_preferences", record.dump()).error().code, "shortcut_conflict");
  EXPECT_EQ(stored("preferences"), std::nullopt);

  shortcut_.refused.clear();
  ASSERT_TRUE(call("save_preferences", record.dump()));
  EXPECT_EQ(shortcut_.bound, std::vector<std::string>{"Ctrl+KeyY"});
  EXPECT_EQ(call("get_preferences").value()["shortcut"], "Ctrl+KeyY");
}

TEST_F(PreferencesTest, FailedWriteRestoresThePreviousShortcut) {
  // Binding will succeed, but the triggers abort the write that follows.
  refuse_writes();
  Json record = Json::parse(defaults_text);
  record["shortcut"] = "Ctrl+KeyY";
  EXPECT_EQ(call("save_preferences", record.dump()).error().code, "storage_error");
  // The new shortcut is bound first, then the old default is bound again after the write fails,
  // which puts the binder back where it started.
  EXPECT_EQ(shortcut_.bound, (std::vector<std::string>{"Ctrl+KeyY", "Alt+Shift+KeyT"}));
}

TEST_F(PreferencesTest, SettingsChangedTellsTheMainWindow) {
  // settings_changed sends one event to the main window; when the shell cannot deliver it, the
  // command fails with the shell's error.
  ASSERT_TRUE(call("settings_changed"));
  ASSERT_EQ(shell_.events.size(), 1u);
  EXPECT_EQ(shell_.events[0].window, "main");
  EXPECT_EQ(shell_.events[0].name, "settings-changed");
  shell_.deliverable = false;
  EXPECT_EQ(call("settings_changed").error().code, "window_error");
}

TEST_F(PreferencesTest, OptionsNormaliseWhatIsStored) {
  struct Case {
    std::vector<std::pair<std::string, std::string>> rows;
    bool apple;
    Json services;
  };
  for (const Case& c : {
           // Example: with apple unavailable, ["official","apple",3] becomes ["official"], because
           // non-strings and unavailable services are dropped. An empty list stays empty, a lone
           // ui_service "personal" becomes ["personal"], wrong types in both keys fall back to
           // official, and unparsable ui_services falls back to ui_service.
           Case{{{"ui_services", R"(["official","apple",3])"}}, false, {"official"}},
           Case{{{"ui_services", R"(["official","apple",3])"}}, true, {"official", "apple"}},
           Case{{{"ui_services", "[]"}}, false, Json::array()},
           Case{{{"ui_service", R"("personal")"}}, false, {"personal"}},
           Case{{{"ui_service", "7"}, {"ui_services", "{}"}}, false, {"official"}},
           Case{{{"ui_services", "[broken"}, {"ui_service", R"("personal")"}}, false, {"personal"}},
       }) {
    // Each case starts from an empty table so that rows from earlier cases cannot leak in.
    ASSERT_TRUE(store_->locked([](sqlite3* db) { return execute(db, "DELETE FROM settings"); }));
    for (const auto& [key, value] : c.rows) ASSERT_TRUE(store_->write(key, value));
    services_.apple = c.apple;
    auto options = call("ui_options");
    ASSERT_TRUE(options);
    EXPECT_EQ((*options)["services"], c.services) << Json(c.rows).dump();
  }
}

TEST_F(PreferencesTest, OptionsShowStoredAppearanceServiceAndOwnerRemember) {
  ASSERT_TRUE(store_->write("ui_appearance", R"("dark")"));
  ASSERT_TRUE(store_->write("ui_service", R"("official")"));
  // remember is stored per owner, under "ui_remember:" followed by the owner.
  ASSERT_TRUE(store_->write("ui_remember:local", "true"));
  ASSERT_TRUE(store_->write("ui_remember:account:u1", "false"));
  Json options = call("ui_options").value();
  EXPECT_EQ(options["appearance"], "dark");
  EXPECT_EQ(options["service"], "official");
  // The owner is "local", so the value comes from ui_remember:local.
  EXPECT_EQ(options["remember"], true);

  owner_.owner = "account:u1";
  // After switching owner, the value comes from that owner's own key.
  EXPECT_EQ(call("ui_options").value()["remember"], false);
  owner_.owner.reset();  // owner not confirmed yet
  // With no owner, the options show a null owner and remember false even though both keys exist.
  options = call("ui_options").value();
  EXPECT_EQ(options["owner"], Json());
  EXPECT_EQ(options["remember"], false);
}

TEST_F(PreferencesTest, SetOptionChecksNameAndValue) {
  struct Case {
    std::string body, error;
  };
  for (const Case& c : {
           // Duplicates, non-string elements, a scalar where a list is needed and the reverse, a
           // differently cased appearance, the string "true" for a bool and an unknown name all
           // give invalid_input. Bad services fail with the catalog's codes. remember without
           // expectedOwner, or with an expectedOwner other than "local", gives account_changed.
           Case{R"({"name":"services","value":["official","official"]})", "invalid_input"},
           Case{R"({"name":"services","value":["official",1]})", "invalid_input"},
           Case{R"({"name":"services","value":"official"})", "invalid_input"},
           Case{R"({"name":"services","value":["apple"]})", "apple_unavailable"},
           Case{R"({"name":"services","value":["official","nobody"]})", "unknown_profile"},
           Case{R"({"name":"service","value":"apple"})", "apple_unavailable"},
           Case{R"({"name":"service","value":["official"]})", "invalid_input"},
           Case{R"({"name":"appearance","value":"Dark"})", "invalid_input"},
           Case{R"({"name":"remember","value":"true"})", "invalid_input"},
           Case{R"({"name":"colour","value":"red"})", "invalid_input"},
           Case{R"({"name":"remember","value":true})", "account_changed"},
           Case{R"({"name":"remember","value":true,"expectedOwner":"account:u9"})", "account_changed"},
       }) {
    auto result = call("set_ui_option", c.body);
    ASSERT_FALSE(result) << c.body;
    EXPECT_EQ(result.error().code, c.error) << c.body;
  }
  // No failed case announced anything.
  EXPECT_TRUE(shell_.events.empty());
  // Counts every row, not just one key, to show that no failed case wrote under any name.
  auto rows = store_->locked([](sqlite3* db) -> Result<std::int64_t> {
    auto count = TRY(Statement::prepare(db, "SELECT count(*) FROM settings"));
    TRY(count.step());
    return count.integer(0);
  });
  EXPECT_EQ(rows.value(), 0);
}

TEST_F(PreferencesTest, SetOptionStoresAnnouncesAndAppliesAppearance) {
  // A valid appearance is stored as JSON text, applied as a theme and announced once.
  ASSERT_TRUE(call("set_ui_option", R"({"name":"appearance","value":"dark"})"));
  EXPECT_EQ(stored("ui_appearance"), R"("dark")");
  EXPECT_EQ(shell_.themes, std::vector<Theme>{Theme::dark});
  ASSERT_EQ(shell_.events.size(), 1u);
  EXPECT_EQ(shell_.events[0].name, "settings-changed");

  // An empty services list is accepted and stored as "[]".
  ASSERT_TRUE(call("set_ui_option", R"({"name":"services","value":[]})"));
  EXPECT_EQ(stored("ui_services"), "[]");
  // remember is stored only when expectedOwner matches the current owner.
  ASSERT_TRUE(call("set_ui_option", R"({"name":"remember","value":true,"expectedOwner":"local"})"));
  EXPECT_EQ(stored("ui_remember:local"), "true");

  owner_.owner.reset();
  // With no confirmed owner the command fails with account_sync_pending, which is distinct from
  // the account_changed given for a mismatched owner.
  EXPECT_EQ(call("set_ui_option", R"({"name":"remember","value":false,"expectedOwner":"local"})").error().code,
            "account_sync_pending");
  // An undeliverable announcement does not undo a stored option.
  shell_.deliverable = false;
  ASSERT_TRUE(call("set_ui_option", R"({"name":"appearance","value":"system"})"));
  EXPECT_EQ(stored("ui_appearance"), R"("system")");
}

// Only the exact strings "dark" and "light" choose a theme; padded text, other strings, null,
// numbers and arrays all follow the system.
TEST(Appearance, OnlyExactLightOrDarkChooseATheme) {
  EXPECT_EQ(appearance_theme("dark"), Theme::dark);
  EXPECT_EQ(appearance_theme("light"), Theme::light);
  for (const Json& other : {Json("system"), Json(" light "), Json(), Json(1), Json::array({"dark"})}) {
    EXPECT_EQ(appearance_theme(other), Theme::follow_system) << other.dump();
  }
}

}  // namespace
}  // namespace quilo
