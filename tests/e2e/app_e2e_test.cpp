// SPDX-License-Identifier: MIT
// The desktop program under a virtual display and a private session bus:
// start-up, its window, the page served from inside the program, commands
// and events through the real WebKit bridge, the appearance. Each run gets
// a private home, so nothing of the machine's user is read or written.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <regex>

#include "core/json.h"
#include "running_program.h"
#include "storage/store.h"
#include "support/temp_dir.h"
#include "web_processes.h"
#include "x11_windows.h"

namespace quilo {
namespace {

using namespace std::chrono_literals;
using test::RunningProgram;

std::string read_file(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A home folder of one run: data, configuration and caches all inside it.
class PrivateHome {
 public:
  std::vector<std::string> environment() const {
    const auto& home = dir_.path();
    return {"HOME=" + home.string(), "XDG_DATA_HOME=" + (home / "data").string(),
            "XDG_CONFIG_HOME=" + (home / "config").string(), "XDG_CACHE_HOME=" + (home / "cache").string()};
  }
  std::filesystem::path data_folder() const { return dir_.path() / "data" / "local.quilo.desktop"; }

  // Stores settings the way the program itself does.
  void store(const std::vector<std::pair<std::string, std::string>>& values) const {
    auto store = Store::open(data_folder());
    ASSERT_TRUE(store) << store.error().message;
    for (const auto& [key, value] : values) ASSERT_TRUE((*store)->write(key, value));
  }

  // The desktop session asks applications for their dark variant.
  void prefer_dark_session() const {
    std::filesystem::create_directories(dir_.path() / "config" / "gtk-3.0");
    std::ofstream(dir_.path() / "config" / "gtk-3.0" / "settings.ini")
        << "[Settings]\ngtk-application-prefer-dark-theme=1\n";
  }

 private:
  test::TempDir dir_;
};

// quilo-probe running tests/e2e/app_probe.js; its reports are "window\tJSON" lines.
class ProbedRun {
 public:
  explicit ProbedRun(const PrivateHome& home)
      : program_({QUILO_PROBE, "--script", QUILO_PROBE_SCRIPT}, home.environment()) {}

  pid_t pid() const { return program_.pid(); }

  // The first report of `window` for which `wanted` holds, waiting for it;
  // null JSON when the program ended or went quiet first.
  Json await(std::string_view window, const std::function<bool(const Json&)>& wanted) {
    for (std::size_t i = 0;; ++i) {
      if (i == seen_.size() && !read_one()) return Json();
      if (seen_[i].first == window && wanted(seen_[i].second)) return seen_[i].second;
    }
  }
  // The first report of `window` whose member `key` equals `value`.
  Json await(std::string_view window, std::string_view key, const Json& value) {
    return await(window, [&](const Json& r) { return r.contains(key) && r[std::string(key)] == value; });
  }

  const std::string& error_output() const { return program_.error_output(); }

 private:
  bool read_one() {
    auto line = program_.next_line(60s);
    if (!line) return false;
    auto tab = line->find('\t');
    auto report = parse_json(tab == std::string::npos ? "" : line->substr(tab + 1));
    seen_.emplace_back(line->substr(0, tab), report ? *report : Json(*line));
    return true;
  }

  RunningProgram program_;
  std::vector<std::pair<std::string, Json>> seen_;
};

// One run of the program for the whole suite: the stored appearance is dark
// and the stored preferences name English as the second language.
class ProbedApp : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    home_ = new PrivateHome;
    home_->store({{"ui_appearance", "\"dark\""},
                  {"preferences", R"({"shortcut":"Alt+Shift+KeyT","firstLanguage":"zh-Hans","secondLanguage":"en",)"
                                  R"("frequentLanguages":["zh-Hans","en"],"targetMode":"automatic","lastManualTarget":null})"}});
    run_ = new ProbedRun(*home_);
  }
  static void TearDownTestSuite() {
    delete run_;
    delete home_;
  }
  void TearDown() override {
    if (HasFailure()) std::cerr << "program's standard error:\n" << run_->error_output();
  }

  static inline PrivateHome* home_ = nullptr;
  static inline ProbedRun* run_ = nullptr;
};

TEST_F(ProbedApp, ShowsTheMainWindowOutOfTheTaskbarAndPager) {
  ASSERT_TRUE(run_->await("main", "scheme", "dark").is_object());
  test::X11Windows x11;
  ASSERT_TRUE(x11.connected());
  auto window = x11.wait_for(run_->pid(), "Quilo");
  ASSERT_TRUE(window);
  // Only the width is fixed: from its first layout on, the page makes the
  // panel as tall as its content (windows_e2e follows that).
  EXPECT_EQ(window->width, 440);
  EXPECT_THAT(window->states, ::testing::IsSupersetOf({"_NET_WM_STATE_SKIP_TASKBAR", "_NET_WM_STATE_SKIP_PAGER"}));
}

TEST_F(ProbedApp, LoadsThePageFromInsideTheProgramInTheStoredAppearance) {
  Json loaded = run_->await("main", [](const Json& r) { return r.contains("loaded"); });
  EXPECT_EQ(loaded, (Json{{"loaded", "quilo://app/index.html"}, {"rendered", true}, {"scheme", "dark"}}));
  Json script = run_->await("main", "fetched", "assets/index.js");
  EXPECT_EQ(script["status"], 200);
  EXPECT_EQ(script["type"], "text/javascript; charset=utf-8");
}

TEST_F(ProbedApp, AnswersCommandsThroughTheMessageHandlerAndTheScheme) {
  Json handled = run_->await("main", "command", "get_preferences");
  EXPECT_EQ(handled["result"]["secondLanguage"], "en");
  EXPECT_EQ(handled["result"]["lastManualTarget"], nullptr);

  Json posted = run_->await("main", "posted", "get_preferences");
  EXPECT_EQ(posted["status"], 200);
  EXPECT_EQ(posted["type"], "application/json");
  EXPECT_EQ(parse_json(posted["body"].get<std::string>()), handled["result"]);
  // Xvfb is a display of its own: nothing limits grabbed keys or screen reads.
  EXPECT_EQ(run_->await("main", "command", "permissions")["result"]["xwayland"], false);
}

TEST_F(ProbedApp, TheOfficialServiceAnswersFromTheGatewayTheProgramStarted) {
  // A fresh installation is a guest of the gateway beside the program.
  Json quota = run_->await("main", "command", "get_quota");
  ASSERT_TRUE(quota.contains("result")) << quota;
  EXPECT_EQ(quota["result"]["guest"], true);
  EXPECT_EQ(quota["result"]["availability"], "ready");
}

TEST_F(ProbedApp, AnswersAsyncCommandsFromTheirWorkerThread) {
  // Signed out, logout fails at once with its own code; the transport must
  // carry that code back, not lose the answer on the worker thread.
  Json handled = run_->await("main", "command", "logout");
  ASSERT_TRUE(handled.contains("error")) << handled;
  EXPECT_THAT(handled["error"].get<std::string>(), ::testing::MatchesRegex("[a-z_]+"));
  EXPECT_NE(handled["error"], "bridge_error");
  Json posted = run_->await("main", "posted", "logout");
  EXPECT_EQ(posted["status"], 400);
  EXPECT_EQ(parse_json(posted["body"].get<std::string>()), (Json{{"error", handled["error"]}}));
}

TEST_F(ProbedApp, RejectsUnknownCommandsAndBadArgumentsWithTheBridgesText) {
  EXPECT_EQ(run_->await("main", "command", "no_such_command")["error"], "command no_such_command not found");
  EXPECT_EQ(run_->await("main", "command", "set_ui_option")["error"],
            "invalid args `name` for command `set_ui_option`: expected a string");
}

TEST_F(ProbedApp, ThePreferencesWindowSharesTheWebProcessAndItsEventsReachMain) {
  Json loaded = run_->await("preferences", [](const Json& r) { return r.contains("loaded"); });
  EXPECT_EQ(loaded["loaded"], "quilo://app/index.html?preferences=general");
  EXPECT_EQ(loaded["scheme"], "dark");
  EXPECT_EQ(run_->await("preferences", "command", "settings_changed")["result"], nullptr);
  // settings_changed, called in the preferences window, tells the main window.
  EXPECT_TRUE(run_->await("main", "event", "settings-changed").is_object());
  EXPECT_EQ(test::web_processes_of(run_->pid()).size(), 1u);
}

TEST_F(ProbedApp, ChangingTheAppearanceRepaintsEveryWindow) {
  EXPECT_EQ(run_->await("preferences", "command", "set_ui_option")["result"], nullptr);
  EXPECT_TRUE(run_->await("main", "scheme", "light").is_object());
  EXPECT_TRUE(run_->await("preferences", "scheme", "light").is_object());
}

TEST_F(ProbedApp, PaintsTheNewAppearanceAndLeavesAScreenshot) {
  ASSERT_TRUE(run_->await("preferences", "painted", "light").is_object());
  // Low on the page, below its content: the page's own background.
  test::X11Windows x11;
  ASSERT_TRUE(x11.connected());
  EXPECT_TRUE(x11.wait_for_brightness(8, 440, [](int brightness) { return brightness > 160; }));
  std::filesystem::path shot = QUILO_SCREENSHOT;
  std::filesystem::remove(shot);
  RunningProgram import({"import", "-window", "root", shot.string()}, {});
  ASSERT_EQ(import.wait_exit(), 0) << import.error_output();
  EXPECT_EQ(read_file(shot).substr(0, 8), "\x89PNG\r\n\x1a\n");
}

TEST(AppStartUp, TheStoredAppearanceWinsOverTheSessionsOnlyWhenItIsAChoice) {
  struct Case {
    std::optional<std::string> stored;
    bool dark_session;
    std::string_view scheme;
  };
  for (const auto& c : {Case{"\"dark\"", false, "dark"}, Case{"\"light\"", true, "light"},
                        Case{"\"system\"", true, "dark"}, Case{"\" light \"", true, "dark"}, Case{"light", true, "dark"},
                        Case{std::nullopt, true, "dark"}, Case{std::nullopt, false, "light"}}) {
    SCOPED_TRACE(c.stored.value_or("(none)") + (c.dark_session ? " in a dark session" : " in a light session"));
    PrivateHome home;
    if (c.stored) home.store({{"ui_appearance", *c.stored}});
    if (c.dark_session) home.prefer_dark_session();
    ProbedRun run(home);
    Json loaded = run.await("main", [](const Json& r) { return r.contains("loaded"); });
    EXPECT_EQ(loaded["scheme"], c.scheme) << run.error_output();
  }
}

TEST(AppStartUp, FollowingTheSystemFollowsTheDesktopsColourScheme) {
  RunningProgram portal({QUILO_FAKE_PORTAL, "1"}, {});  // prefer dark
  ASSERT_EQ(portal.next_line(), "ready") << portal.error_output();
  PrivateHome home;  // nothing stored: the appearance follows the system
  ProbedRun run(home);
  auto dark = [](const Json& r) { return r.is_object() && r.value("scheme", "") == "dark"; };
  EXPECT_TRUE(run.await("main", dark).is_object()) << run.error_output();

  ::kill(portal.pid(), SIGUSR1);  // the desktop now prefers light
  // A change to light, after the dark one (the session's own scheme is light).
  auto changed_to_light = [](const Json& r) {
    return r.is_object() && r.value("scheme", "") == "light" && !r.contains("loaded");
  };
  EXPECT_TRUE(run.await("main", changed_to_light).is_object()) << run.error_output();
}

TEST(AppStartUp, TheProgramShowsItsWindow) {
  PrivateHome home;
  test::X11Windows x11;
  ASSERT_TRUE(x11.connected());
  RunningProgram program({QUILO_PROGRAM}, home.environment());
  auto window = x11.wait_for(program.pid(), "Quilo");
  ASSERT_TRUE(window) << program.error_output();
  EXPECT_TRUE(std::filesystem::exists(home.data_folder() / "settings.sqlite"));
}

// The program's own lines on standard error. Libraries loaded with the toolkit
// (GTK's and WebKit's accessibility bridges, the graphics drivers) log their
// own warnings in their own formats, and GLib ends its messages with a blank
// line; none of those are the program's, which never writes a blank line.
std::string own_error_lines(const std::string& output) {
  static const std::regex library_line(R"(^(\(.*:\d+\): |\*\* |lib\w+ warning: |MESA).*\n?$|^\n$)");
  std::string own;
  std::size_t start = 0;
  while (start < output.size()) {
    std::size_t end = output.find('\n', start);
    std::string line = output.substr(start, end == std::string::npos ? std::string::npos : end + 1 - start);
    if (!std::regex_match(line, library_line)) own += line;
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return own;
}

// Whether the keyboard focus is in `window` or one of its children.
bool has_focus(Display* display, Window window) {
  Window focus = 0;
  int revert = 0;
  XGetInputFocus(display, &focus, &revert);
  while (focus != 0 && focus != PointerRoot && focus != window) {
    Window root = 0, parent = 0, *children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(display, focus, &root, &parent, &children, &count)) return false;
    if (children) XFree(children);
    if (parent == root) return false;
    focus = parent;
  }
  return focus == window;
}

TEST(AppStartUp, ASecondStartBringsTheFirstPanelForwardAndEnds) {
  PrivateHome home;
  test::X11Windows x11;
  ASSERT_TRUE(x11.connected());
  RunningProgram first({QUILO_PROGRAM}, home.environment());
  auto panel = x11.wait_for(first.pid(), "Quilo");
  ASSERT_TRUE(panel) << first.error_output();
  // Shown at start-up without taking the keyboard from anyone.
  EXPECT_FALSE(has_focus(x11.display(), panel->id));

  RunningProgram second({QUILO_PROGRAM}, home.environment());
  EXPECT_EQ(second.wait_exit(), 0) << second.error_output();
  EXPECT_EQ(own_error_lines(second.error_output()), "");
  EXPECT_TRUE(x11.wait_until([&] { return has_focus(x11.display(), panel->id); })) << first.error_output();
}

// Run by app_wayland_e2e only, in a Wayland session with XWayland.
TEST(AppOnWayland, ShowsItsPanelThroughXWaylandAndAnswersCommands) {
  ASSERT_NE(std::getenv("WAYLAND_DISPLAY"), nullptr);
  PrivateHome home;
  test::X11Windows x11;
  ASSERT_TRUE(x11.connected());
  ProbedRun run(home);
  auto panel = x11.wait_for(run.pid(), "Quilo");
  ASSERT_TRUE(panel) << run.error_output();
  EXPECT_EQ(panel->width, 440);
  Json handled = run.await("main", "command", "get_preferences");
  EXPECT_EQ(handled["result"]["firstLanguage"], "zh-Hans") << run.error_output();
  // Grabbed keys reach the program only while an X program has the focus:
  // the permission state says so rather than report them simply as held.
  EXPECT_EQ(run.await("main", "command", "permissions")["result"]["xwayland"], true);
}

TEST(AppStartUp, AnUnsupportedSettingsVersionEndsStartUpAndLeavesTheFileAlone) {
  PrivateHome home;
  std::filesystem::create_directories(home.data_folder());
  auto file = home.data_folder() / "settings.sqlite";
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(db, "CREATE TABLE settings (name TEXT PRIMARY KEY, value TEXT NOT NULL);"
                             "INSERT INTO settings VALUES ('ui_appearance', '\"dark\"');"
                             "PRAGMA user_version=2;",
                         nullptr, nullptr, nullptr),
            SQLITE_OK);
  sqlite3_close(db);
  std::string before = read_file(file);

  RunningProgram program({QUILO_PROGRAM}, home.environment());
  EXPECT_EQ(program.wait_exit(), 1);
  EXPECT_EQ(own_error_lines(program.error_output()), "Quilo 启动失败: unsupported settings version\n");
  EXPECT_EQ(read_file(file), before);
}

TEST(AppStartUp, WithoutADisplayStartUpFailsWithOneLine) {
  PrivateHome home;
  auto environment = home.environment();
  environment.push_back("DISPLAY=");
  RunningProgram program({QUILO_PROGRAM}, environment);
  EXPECT_EQ(program.wait_exit(), 1);
  EXPECT_EQ(own_error_lines(program.error_output()), "Quilo 启动失败: cannot open the display\n");
}

}  // namespace
}  // namespace quilo
