// SPDX-License-Identifier: MIT
// The capture hot key end to end: the program under a virtual display with
// its stored shortcut, keys pressed through XTest, and the selection overlay
// seen as another client sees it: a window over the whole screen that the
// window manager does not manage, holding the keyboard.
#include <gtest/gtest.h>

#include <chrono>

#include "probed_program.h"
#include "x11_windows.h"
#include "x_keyboard.h"

namespace quilo {
namespace {

using namespace std::chrono_literals;
using test::event_named;

class CaptureHotKey : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    keyboard_ = new test::XKeyboard;
    run_ = new test::ProbedProgram(QUILO_CAPTURE_PROBE_SCRIPT);
    ASSERT_TRUE(run_->await("ready", true).is_object()) << run_->error_output();
  }
  static void TearDownTestSuite() {
    delete run_;
    delete keyboard_;
  }
  void TearDown() override {
    if (!HasFailure()) return;
    std::cerr << "page:\n" << run_->transcript("main") << "program's standard error:\n" << run_->error_output();
  }

  // The overlay, once it covers the screen unmanaged and holds the keyboard.
  static std::optional<test::ShownWindow> overlay_shown(test::X11Windows& x11) {
    std::optional<test::ShownWindow> overlay = x11.wait_for(run_->pid(), "奇洛截图");
    if (!overlay) return overlay;
    XWindowAttributes attributes;
    Display* display = x11.display();
    EXPECT_TRUE(XGetWindowAttributes(display, overlay->id, &attributes));
    EXPECT_TRUE(attributes.override_redirect);
    EXPECT_EQ(attributes.width, DisplayWidth(display, DefaultScreen(display)));
    EXPECT_EQ(attributes.height, DisplayHeight(display, DefaultScreen(display)));
    // The overlay grabs the keyboard after the server mapped it.
    if (!test::wait_until_input_held_by_another_client(keyboard_->display(), 60s)) return std::nullopt;
    return overlay;
  }

  static inline test::XKeyboard* keyboard_ = nullptr;
  static inline test::ProbedProgram* run_ = nullptr;
};

TEST_F(CaptureHotKey, TheStoredShortcutOpensTheOverlayAndEscapeClosesIt) {
  test::X11Windows x11;
  // Twice: after Escape the program still answers its key with a new overlay.
  for (int round = 0; round < 2; ++round) {
    keyboard_->press({XK_Alt_L, XK_Shift_L}, XK_s);
    ASSERT_TRUE(run_->await(event_named("capture-shortcut")).is_object()) << round;
    ASSERT_TRUE(overlay_shown(x11)) << round;
    keyboard_->press({}, XK_Escape);
    EXPECT_TRUE(x11.wait_until_gone(run_->pid(), "奇洛截图")) << round;
    // The page has its answer before the key is pressed again.
    Json ended = run_->await([](const Json& r) { return r.contains("capture"); });
    EXPECT_EQ(ended["capture"], Json({{"error", "cancelled"}})) << round;
    EXPECT_FALSE(test::input_held_by_another_client(keyboard_->display())) << round;
  }
}

}  // namespace
}  // namespace quilo
