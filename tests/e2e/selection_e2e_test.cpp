// SPDX-License-Identifier: MIT
// The selected text of the programs people use, end to end: the program
// under a virtual display with a private session bus and accessibility bus,
// the desktop's accessibility off as a stock desktop leaves it, switched on
// through the permission guide's command, then Chromium, Firefox, a GTK text
// view and GNOME Terminal started one after another, text
// selected in each with the mouse (XTest), the selection hot key pressed and
// the "selection" event's text compared with what was selected.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "browser_page.h"
#include "probed_program.h"
#include "screen_text.h"
#include "x_keyboard.h"

namespace quilo {
namespace {

using test::event_named;
using test::ScreenPoint;
using test::ScreenText;

constexpr auto patience = std::chrono::seconds(60);

// One selection made in a program: from character `from` of the text
// `start` to just before character `to` of the text `end` (a drag), or
// three clicks on character `from` of `start` when `end` is empty.
struct Selecting {
  std::string_view what;
  std::string start;
  int from;
  std::string end;
  int to;
  std::string expected;
};

struct Program {
  std::string_view name;
  std::function<std::unique_ptr<test::LoggedProgram>(const std::filesystem::path& folder)> start;
  std::vector<Selecting> selections;
  // Where a click lets go of the last selection: a press inside selected
  // text drags that text away instead of selecting anew.
  ScreenPoint blank{};
};

// Firefox's first start opens pages of its own in front of the one asked for.
constexpr std::string_view firefox_preferences = R"(user_pref("browser.aboutwelcome.enabled", false);
user_pref("browser.startup.homepage_override.mstone", "ignore");
user_pref("startup.homepage_welcome_url", "");
user_pref("startup.homepage_welcome_url.additional", "");
user_pref("datareporting.policy.firstRunURL", "");
user_pref("datareporting.policy.dataSubmissionEnabled", false);
user_pref("toolkit.telemetry.reportingpolicy.firstRun", false);
user_pref("browser.shell.checkDefaultBrowser", false);
user_pref("browser.newtabpage.enabled", false);
user_pref("app.update.disabledForTesting", true);
)";

const std::vector<Selecting> page_selections = {
    {"a paragraph with a link in it, three clicks", "The first paragraph holds", 4, "", 0,
     "The first paragraph holds a link inside and ends here."},
    {"a drag across the link", "first paragraph holds", 16, "and ends here.", 3, "holds a link inside and"},
    {"a drag across two paragraphs", "first paragraph holds", 6, "second paragraph follows", 6,
     "paragraph holds a link inside and ends here.\nThe second"},
};

const std::vector<Program> programs = {
    {"Chromium", test::start_chromium, page_selections, {450, 500}},
    {"Firefox ESR",
     [](const std::filesystem::path& folder) {
       auto address = "file://" + test::write_file(folder / "page.html", test::selection_page).string();
       test::write_file(folder / "profile" / "user.js", firefox_preferences);
       return std::make_unique<test::LoggedProgram>(std::vector<std::string>{
           "firefox-esr", "--no-remote", "--new-instance", "--profile", (folder / "profile").string(), "--width", "900",
           "--height", "600", address});
     },
     page_selections, {450, 500}},
    {"GTK 3 text view",
     [](const std::filesystem::path&) {
       return std::make_unique<test::LoggedProgram>(
           std::vector<std::string>{QUILO_TEXT_VIEW_PROGRAM, "First line of the text view.\nSecond line follows it."});
     },
     {{"a drag across two lines", "line of the text", 0, "Second line follows", 6, "line of the text view.\nSecond"}}},
    {"GNOME Terminal (VTE)",
     [](const std::filesystem::path&) {
       return std::make_unique<test::LoggedProgram>(std::vector<std::string>{
           "gnome-terminal", "--wait", "--geometry=80x10+0+0", "--", "sh", "-c",
           "printf 'Text shown in the terminal.\\n'; exec sleep 600"});
     },
     {{"a drag along a line", "shown in the terminal", 0, "shown in the terminal", 12, "shown in the"}}},
};

class SelectionEndToEnd : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    keyboard_ = new test::XKeyboard;
    // A desktop session starts the accessibility registry and hands its
    // display to the services the session bus starts (the terminal's
    // server); this session does both the same way.
    test::start_accessibility_registry();
    std::system("dbus-update-activation-environment DISPLAY XDG_RUNTIME_DIR");
    run_ = new test::ProbedProgram(QUILO_PROGRAMS_PROBE_SCRIPT, true);
    ASSERT_TRUE(run_->await("ready", true).is_object()) << run_->error_output();
  }
  static void TearDownTestSuite() {
    delete run_;
    delete keyboard_;
  }
  void TearDown() override {
    if (HasFailure()) std::cerr << "program's standard error:\n" << run_->error_output();
  }

  // The text the hot key delivers from the program the user works in:
  // the program under `point` gets the keyboard first.
  static Json press_selection_key(ScreenPoint point) {
    keyboard_->focus(keyboard_->top_level_at(point.x, point.y));
    keyboard_->press({XK_Shift_L, XK_Alt_L}, XK_t);
    return run_->await(event_named("selection"))["payload"];
  }

  // The read has a quarter second for everything, and a browser slowed by
  // the machine's other work can miss it: the read then answers
  // "no_selection", or the beginning of the selection it got to in time. A
  // user meets that as a press that fell short and presses again (on a
  // machine building beside the test, up to five times); any other answer
  // is the one the test judges.
  static Json press_selection_key_until_read(ScreenPoint point, const std::string& expected) {
    auto fell_short = [&](const Json& delivered) {
      if (delivered == Json{{"Err", "no_selection"}}) return true;
      auto text = delivered.value("Ok", Json::object()).value("text", std::string());
      return !text.empty() && text.size() < expected.size() && expected.starts_with(text);
    };
    Json delivered = press_selection_key(point);
    for (int press = 1; press < 5 && fell_short(delivered); ++press) delivered = press_selection_key(point);
    return delivered;
  }

  static inline test::XKeyboard* keyboard_ = nullptr;
  static inline test::ProbedProgram* run_ = nullptr;
};

// What the permission guide does: accessibility is off on a stock desktop,
// its button switches it on, and the state says so at once.
TEST_F(SelectionEndToEnd, TheGuidesButtonSwitchesTheDesktopsAccessibilityOn) {
  EXPECT_EQ(run_->await("step", "permissions")["result"]["accessibility"], false);
  EXPECT_EQ(run_->await("step", "privacy_settings")["result"], nullptr);
  EXPECT_EQ(run_->await("step", "permissions")["result"]["accessibility"], true);
}

// Every program starts after the switch, as a user's would after the guide.
TEST_F(SelectionEndToEnd, EveryProgramDeliversWhatWasSelectedInIt) {
  for (const Program& program : programs) {
    SCOPED_TRACE(program.name);
    test::TempDir folder;
    auto running = program.start(folder.path());
    for (const Selecting& selecting : program.selections) {
      SCOPED_TRACE(selecting.what);
      auto start = ScreenText::wait_for(selecting.start, patience);
      ASSERT_TRUE(start) << "the text never showed\n" << running->log();
      if (&selecting != &program.selections.front()) {
        keyboard_->click(program.blank.x, program.blank.y);
        ASSERT_TRUE(start->wait_until_selected(false, patience)) << "the last selection stayed";
      }
      ScreenPoint from = start->before(selecting.from);
      keyboard_->focus(keyboard_->top_level_at(from.x, from.y));
      if (selecting.end.empty()) {
        keyboard_->click(from.x, from.y, 3);
      } else {
        auto end = ScreenText::wait_for(selecting.end, patience);
        ASSERT_TRUE(end) << running->log();
        ScreenPoint to = end->before(selecting.to);
        keyboard_->drag(from.x, from.y, to.x, to.y);
        // The drag is over for the program once the text it ended in holds the selection too.
        ASSERT_TRUE(end->wait_until_selected(true, patience)) << "the drag never reached its end";
        end->wait_until_selection_settles(patience);
      }
      ASSERT_TRUE(start->wait_until_selected(true, patience)) << "nothing was selected";
      start->wait_until_selection_settles(patience);
      EXPECT_EQ(press_selection_key_until_read(from, selecting.expected), (Json{{"Ok", {{"text", selecting.expected}}}}));
    }
  }
}

}  // namespace
}  // namespace quilo
