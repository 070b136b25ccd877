// SPDX-License-Identifier: MIT
// The capture hot key end to end: the program under a virtual display (one
// monitor, or two side by side) with its stored shortcut, keys pressed
// through XTest, and the selection overlay seen as another client sees it: a
// window over each monitor that the window manager does not manage, holding
// the keyboard.
#include <gtest/gtest.h>

#include <X11/extensions/Xrandr.h>

#include <chrono>
#include <vector>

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

  // The overlay, once a window unmanaged covers each monitor exactly and holds the keyboard.
  static bool overlay_shown(test::X11Windows& x11) {
    Display* display = x11.display();
    int count = 0;
    XRRMonitorInfo* monitors = XRRGetMonitors(display, DefaultRootWindow(display), True, &count);
    std::vector<XRRMonitorInfo> screens(monitors, monitors + count);
    XRRFreeMonitors(monitors);
    if (!x11.wait_until([&] { return x11.find_all(run_->pid(), "奇洛截图").size() == screens.size(); })) return false;
    for (const XRRMonitorInfo& screen : screens) {
      bool covered = false;
      for (const test::ShownWindow& overlay : x11.find_all(run_->pid(), "奇洛截图")) {
        XWindowAttributes attributes;
        covered |= XGetWindowAttributes(display, overlay.id, &attributes) && attributes.override_redirect &&
                   attributes.x == screen.x && attributes.y == screen.y && attributes.width == screen.width &&
                   attributes.height == screen.height;
      }
      EXPECT_TRUE(covered) << "the monitor " << screen.width << "×" << screen.height << "+" << screen.x << "+"
                           << screen.y;
    }
    // The overlay grabs the keyboard after the server mapped it.
    return test::wait_until_input_held_by_another_client(keyboard_->display(), 60s);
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
