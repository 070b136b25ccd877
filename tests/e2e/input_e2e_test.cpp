// SPDX-License-Identifier: MIT
// Global shortcuts, the selected text of another program and the clipboard,
// end to end: the program under a virtual display, the desktop's
// accessibility bus in a private session bus, another GTK program holding a
// selection, and keys pressed through XTest.
#include <gtest/gtest.h>
#include <signal.h>

#include "input_session.h"
#include "web_processes.h"
#include "x11_windows.h"

namespace quilo {
namespace {

using test::event_named;

class InputEndToEnd : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    keyboard_ = new test::XKeyboard;
    // Held before the program starts, as by a program that was there first.
    keyboard_->grab(ControlMask | Mod1Mask, XK_k);
    holder_ = new test::SelectionHolder("words the user selected");
    ASSERT_TRUE(holder_->ready()) << holder_->error_output();
    run_ = new test::ProbedProgram(QUILO_INPUT_PROBE_SCRIPT);
    ASSERT_TRUE(run_->await("ready", true).is_object()) << run_->error_output();
  }
  static void TearDownTestSuite() {
    delete run_;
    delete holder_;
    delete keyboard_;
  }
  void TearDown() override {
    if (HasFailure()) std::cerr << "program's standard error:\n" << run_->error_output();
  }
  static Json step(const std::string& command) { return run_->await("step", command); }

  static inline test::XKeyboard* keyboard_ = nullptr;
  static inline test::SelectionHolder* holder_ = nullptr;
  static inline test::ProbedProgram* run_ = nullptr;
};

TEST_F(InputEndToEnd, ACombinationAnotherProgramHoldsIsAConflict) {
  EXPECT_EQ(step("bind_shortcut")["result"], nullptr);
  EXPECT_EQ(step("set_clipboard_shortcut")["error"], "shortcut_conflict");
  Json permissions = step("permissions")["result"];
  EXPECT_EQ(permissions["captureShortcut"], true);
  EXPECT_EQ(permissions["clipboardShortcut"], true);  // the old binding stays
  EXPECT_EQ(permissions["clipboardBinding"], "Alt+Shift+V");
}

TEST_F(InputEndToEnd, CopyTextFillsTheClipboardAndEmptyTextLeavesIt) {
  EXPECT_EQ(step("copy_diagnostics")["result"], nullptr);
  EXPECT_EQ(step("copy_text")["result"], nullptr);
  EXPECT_EQ(step("copy_text")["error"], "clipboard_error");
  EXPECT_EQ(holder_->clipboard(), "复制的文字");
}

TEST_F(InputEndToEnd, TheCaptureKeyReachesThePanel) {
  keyboard_->press({XK_Alt_L, XK_Shift_L}, XK_s);
  EXPECT_TRUE(run_->await(event_named("capture-shortcut")).is_object());
  // The page opens the selection overlay, which holds keys and pointer until Escape.
  test::X11Windows x11;
  ASSERT_TRUE(x11.wait_for(run_->pid(), "奇洛截图", std::chrono::seconds(10)));
  ASSERT_TRUE(test::wait_until_input_held_by_another_client(keyboard_->display(), std::chrono::seconds(10)));
  keyboard_->press({}, XK_Escape);
  EXPECT_TRUE(x11.wait_until_gone(run_->pid(), "奇洛截图", std::chrono::seconds(10)));
}

TEST_F(InputEndToEnd, TheSelectionKeyDeliversAnotherProgramsSelection) {
  ASSERT_TRUE(holder_->take_focus());
  keyboard_->press({XK_Shift_L, XK_Alt_L}, XK_t);
  Json delivered = run_->await(event_named("selection"));
  EXPECT_EQ(delivered["payload"], (Json{{"Ok", {{"text", "words the user selected"}}}}));
}

TEST_F(InputEndToEnd, AClickElsewhereHidesThePanelAndTheHotKeyShowsItAgain) {
  test::X11Windows x11;
  ASSERT_TRUE(holder_->take_focus());
  keyboard_->press({XK_Shift_L, XK_Alt_L}, XK_t);
  ASSERT_TRUE(run_->await(event_named("selection")).is_object());
  ASSERT_TRUE(x11.wait_for(run_->pid(), "Quilo", std::chrono::seconds(10)));

  keyboard_->click(2, DisplayHeight(keyboard_->display(), 0) - 2);
  EXPECT_TRUE(x11.wait_until_gone(run_->pid(), "Quilo", std::chrono::seconds(10)));
  keyboard_->press({XK_Shift_L, XK_Alt_L}, XK_t);
  EXPECT_TRUE(x11.wait_for(run_->pid(), "Quilo", std::chrono::seconds(10)));
  EXPECT_TRUE(run_->await(event_named("selection")).is_object());
}

TEST_F(InputEndToEnd, AfterTheWebProcessDiesTheSelectionKeyStillReachesAWorkingPanel) {
  auto web = test::web_processes_of(run_->pid());
  ASSERT_EQ(web.size(), 1u);
  ASSERT_EQ(::kill(web[0], SIGKILL), 0);
  // The page comes back and runs its steps again.
  ASSERT_TRUE(run_->await("ready", true).is_object()) << run_->transcript("main");
  ASSERT_TRUE(holder_->take_focus());
  keyboard_->press({XK_Shift_L, XK_Alt_L}, XK_t);
  Json delivered = run_->await(event_named("selection"));
  EXPECT_EQ(delivered["payload"], (Json{{"Ok", {{"text", "words the user selected"}}}}));
}

TEST_F(InputEndToEnd, TranslatingTheClipboardTwiceLeavesItAsItWas) {
  ASSERT_EQ(holder_->clipboard(), "复制的文字");
  for (int i = 0; i < 2; ++i) {
    keyboard_->press({XK_Alt_L, XK_Shift_L}, XK_v);
    EXPECT_EQ(run_->await(event_named("selection"))["payload"], (Json{{"Ok", {{"text", "复制的文字"}}}})) << i;
  }
  EXPECT_EQ(holder_->clipboard(), "复制的文字");
}

// Last: the recorder stays on, and our own keys go to it from here on.
TEST_F(InputEndToEnd, TheRecorderHearsTheStrokesOfThePreferencesWindow) {
  ASSERT_EQ(step("open_preferences")["result"], nullptr);
  ASSERT_EQ(run_->await("recording", true, "preferences")["result"], nullptr);
  test::X11Windows x11;
  auto preferences = x11.wait_for(run_->pid(), "Quilo 设置", std::chrono::seconds(10));
  ASSERT_TRUE(preferences);
  keyboard_->focus(preferences->id);
  keyboard_->press({XK_Alt_L, XK_Shift_L}, XK_k);
  auto stroke = [](std::string binding, bool release) {
    return [=](const Json& r) {
      return r.value("event", "") == "shortcut-recorder-key" && r["payload"] == Json{{"binding", binding}, {"release", release}};
    };
  };
  // Held modifiers show while the key is awaited; a release shows what is still held.
  EXPECT_TRUE(run_->await(stroke("Option+", false), "preferences").is_object());
  EXPECT_TRUE(run_->await(stroke("Option+Shift+", false), "preferences").is_object());
  EXPECT_TRUE(run_->await(stroke("Option+Shift+K", false), "preferences").is_object());
  EXPECT_TRUE(run_->await(stroke("Option+", true), "preferences").is_object());
}

}  // namespace
}  // namespace quilo
