// SPDX-License-Identifier: MIT
// The selection overlay on a display of two monitors side by side, of
// different sizes (with_two_monitors), played with XTest: one overlay
// window over each monitor, and on the second monitor a drag, the toolbar's
// copy button and a click on a window take exactly those pixels of the
// screen, in the screen's coordinates.
// GoogleTest before Xlib, whose None macro would break its headers.
#include <gtest/gtest.h>
// clang-format off
#include <X11/Xlib.h>
// clang-format on
#include <gdk/gdkx.h>
#include <gtk/gtk.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "capture/overlay_driving.h"
#include "capture/screen_pattern.h"
#include "e2e/x_keyboard.h"
#include "linux/editor_backdrops.h"
#include "linux/gtk_capture_desktop.h"

namespace quilo {

namespace {

// As with_two_monitors lays them out by default.
constexpr Rect left_monitor{0, 0, 1024, 768}, right_monitor{1024, 0, 1280, 720};
// Another program's windows: one on the right monitor, one across both.
constexpr Rect right_window{1024 + 500, 300, 320, 240}, straddling_window{824, 80, 400, 160};

// What the screen shows at (`x`, `y`): the desktop's pattern, and each
// window's own from its corner, the later window in front.
std::uint32_t shown_at(int x, int y) {
  for (const Rect& window : {straddling_window, right_window}) {
    if (window.contains({static_cast<double>(x), static_cast<double>(y)})) {
      return test::pattern(x - static_cast<int>(window.x), y - static_cast<int>(window.y));
    }
  }
  return test::pattern(x, y);
}

class TwoMonitors : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    keyboard_ = new test::XKeyboard;
    ASSERT_TRUE(keyboard_->connected()) << "no display";
    Display* display = keyboard_->display();
    test::pattern_desktop(display);
    test::pattern_window(display, right_window);
    test::pattern_window(display, straddling_window);
    ASSERT_TRUE(gtk_init_check(nullptr, nullptr));
  }
  static void TearDownTestSuite() {
    delete keyboard_;
    keyboard_ = nullptr;
  }

  void SetUp() override {
    GdkDisplay* display = gdk_display_get_default();
    ASSERT_EQ(gdk_display_get_n_monitors(display), 2) << "run under with_two_monitors";
    for (int i = 0; i < 2; ++i) {
      GdkRectangle area{};
      gdk_monitor_get_geometry(gdk_display_get_monitor(display, i), &area);
      Rect expected = i == 0 ? left_monitor : right_monitor;
      ASSERT_EQ((Rect{double(area.x), double(area.y), double(area.width), double(area.height)}), expected);
    }
  }

  // Opens the overlay and serves events until its windows are up and hold the input.
  void open() {
    answer_.reset();
    desktop_.pick_region([this](Result<PickedRegion> picked) { answer_ = std::move(picked); });
    test::serve_until([] { return test::overlay_windows().size() == 2; });
    // Input faked before the overlay's grab would go to the windows beneath.
    test::serve_until([] { return test::input_held_by_another_client(keyboard_->display()); });
  }

  Result<PickedRegion> answer() {
    test::serve_until([this] { return answer_.has_value(); });
    return std::move(*answer_);
  }

  // Whether `picked` holds exactly the screen's pixels of `region`, as the selection on `monitor`.
  static void expect_region(const Result<PickedRegion>& picked, Rect region, Rect monitor = right_monitor) {
    ASSERT_TRUE(picked) << picked.error().code;
    EXPECT_EQ(picked->region, region);
    EXPECT_EQ(picked->visible, monitor) << "the region's screen (its work area, no panels here)";
    EXPECT_EQ(test::pixels_unlike(picked->png, region, shown_at), 0) << "of " << region.width * region.height;
  }

  // Serves events until the screen shows (`x`, `y`) undimmed, as in a
  // selection, or dimmed (anything else), as outside one.
  static bool wait_until_shown(int x, int y, bool undimmed) {
    return test::serve_until(
        [&] { return (test::shown_at(keyboard_->display(), x, y) == shown_at(x, y)) == undimmed; });
  }

  static void move_pointer(int x, int y) {
    XTestFakeMotionEvent(keyboard_->display(), -1, x, y, CurrentTime);
    XSync(keyboard_->display(), False);
  }

  static inline test::XKeyboard* keyboard_ = nullptr;
  native::EditorBackdrops backdrops_;
  native::GtkCaptureDesktop desktop_{backdrops_};
  std::optional<Result<PickedRegion>> answer_;
};

TEST_F(TwoMonitors, AnOverlayWindowCoversEachMonitorAndEscapeClosesBoth) {
  keyboard_->click(1024 + 100, 600);  // the pointer on the right monitor, over the desktop
  open();
  std::vector<Rect> covered;
  for (GtkWidget* window : test::overlay_windows()) {
    XWindowAttributes attributes{};
    ASSERT_TRUE(XGetWindowAttributes(keyboard_->display(), gdk_x11_window_get_xid(gtk_widget_get_window(window)),
                                     &attributes));
    EXPECT_TRUE(attributes.override_redirect) << "no window manager may move or decorate it";
    covered.push_back(
        {double(attributes.x), double(attributes.y), double(attributes.width), double(attributes.height)});
  }
  std::sort(covered.begin(), covered.end(), [](Rect a, Rect b) { return a.x < b.x; });
  EXPECT_EQ(covered, (std::vector<Rect>{left_monitor, right_monitor}));
  keyboard_->press({}, XK_Escape);
  Result<PickedRegion> picked = answer();
  ASSERT_FALSE(picked);
  EXPECT_EQ(picked.error().code, "cancelled");
  test::serve_until([] { return test::overlay_windows().empty(); });
}

TEST_F(TwoMonitors, TheToolbarsCopyButtonTakesARectangleDraggedOnTheSecondMonitor) {
  open();
  Rect selection{1024 + 300, 200, 400, 180};
  keyboard_->drag(1024 + 300, 200, 1024 + 700, 380);
  std::optional<Point> copy = test::toolbar_button_at(keyboard_->display(), selection, right_monitor, "copy_image");
  ASSERT_TRUE(copy);
  // The selection shows the frozen screen undimmed, at its own place.
  for (auto [x, y] : {std::pair{1024 + 310, 210}, {1024 + 500, 300}, {1024 + 690, 370}}) {
    EXPECT_EQ(test::shown_at(keyboard_->display(), x, y), shown_at(x, y)) << x << ", " << y;
  }
  keyboard_->click(static_cast<int>(copy->x), static_cast<int>(copy->y));
  Result<PickedRegion> picked = answer();
  expect_region(picked, selection);
  EXPECT_EQ(picked->entry, "copy");
}

TEST_F(TwoMonitors, AClickOnAWindowOnTheSecondMonitorTakesItsFrame) {
  keyboard_->click(100, 100);  // elsewhere first, so the overlay opens without a proposal there
  open();
  keyboard_->click(static_cast<int>(right_window.x) + 40, static_cast<int>(right_window.y) + 30);
  keyboard_->press({}, XK_Return);
  expect_region(answer(), right_window);
}

TEST_F(TwoMonitors, AClickOnAWindowAcrossBothMonitorsTakesItsPartOnTheMonitorClicked) {
  open();
  keyboard_->click(1024 + 100, static_cast<int>(straddling_window.y) + 50);
  keyboard_->press({}, XK_Return);
  expect_region(answer(), {1024, straddling_window.y, 200, straddling_window.height});
}

TEST_F(TwoMonitors, ADragStaysOnTheMonitorWhereItBegan) {
  open();
  keyboard_->drag(1024 + 200, 450, 600, 560);  // into the left monitor
  keyboard_->press({}, XK_Return);
  expect_region(answer(), {1024, 450, 200, 110});
}

TEST_F(TwoMonitors, TheProposedWindowFollowsThePointerOntoTheOtherMonitor) {
  move_pointer(900, 200);  // over the window across both monitors, on the left one
  open();
  // Away from the pointer's magnifier and the size badge.
  EXPECT_TRUE(wait_until_shown(850, 100, true)) << "the window's left part is proposed";
  EXPECT_TRUE(wait_until_shown(1300, 400, false)) << "nothing on the right monitor";
  move_pointer(2000, 650);  // the right monitor's desktop
  EXPECT_TRUE(wait_until_shown(1300, 400, true)) << "the whole right monitor is proposed";
  EXPECT_TRUE(wait_until_shown(850, 100, false)) << "the left monitor no longer proposes the window";
  keyboard_->press({}, XK_Return);
  expect_region(answer(), right_monitor);
}

TEST_F(TwoMonitors, TheModeChosenOnOneMonitorHoldsOnTheOther) {
  move_pointer(100, 600);  // the left monitor's desktop
  open();
  test::click_mode_button(*keyboard_, right_monitor, 3);  // "取出文字"
  keyboard_->click(900, 150);  // the window across both monitors, on the left one
  Result<PickedRegion> picked = answer();
  expect_region(picked, {824, 80, 200, 160}, left_monitor);
  EXPECT_EQ(picked->entry, "review") << "a click in text mode takes the window for reading at once";
}

TEST_F(TwoMonitors, ANewRectangleOnOneMonitorEndsTheSelectionOnTheOther) {
  open();
  keyboard_->drag(1024 + 100, 450, 1024 + 300, 600);
  EXPECT_TRUE(wait_until_shown(1024 + 200, 520, true)) << "the rectangle on the right monitor";
  keyboard_->drag(100, 300, 400, 500);
  EXPECT_TRUE(wait_until_shown(250, 400, true)) << "the rectangle on the left monitor";
  EXPECT_TRUE(wait_until_shown(1024 + 200, 520, false)) << "the right monitor's rectangle has gone";
  keyboard_->press({}, XK_Return);
  expect_region(answer(), {100, 300, 300, 200}, left_monitor);
}

// Runs xrandr with `arguments` on the test's display.
void xrandr(const char* arguments) {
  std::string command = std::string("xrandr ") + arguments;
  gint status = 0;
  GError* error = nullptr;
  ASSERT_TRUE(g_spawn_command_line_sync(command.c_str(), nullptr, nullptr, &status, &error)) << error->message;
  ASSERT_TRUE(g_spawn_check_wait_status(status, nullptr)) << command;
}

// Last, as it turns a monitor off and on again.
TEST_F(TwoMonitors, AMonitorTurnedOffWhileTheOverlayIsUpCancelsIt) {
  open();
  xrandr("--output DUMMY1 --off");
  Result<PickedRegion> picked = answer();
  ASSERT_FALSE(picked);
  EXPECT_EQ(picked.error().code, "cancelled");
  test::serve_until([] { return test::overlay_windows().empty(); });
  xrandr("--output DUMMY1 --mode 1280x720 --pos 1024x0");
  xrandr("--query");  // as with_two_monitors does, so that GTK sees the output connected
  EXPECT_TRUE(test::serve_until([] { return gdk_display_get_n_monitors(gdk_display_get_default()) == 2; }));
}

}  // namespace
}  // namespace quilo
