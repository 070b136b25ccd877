// SPDX-License-Identifier: MIT
// The selection overlay at two device pixels per point (GDK_SCALE=2) on a
// virtual display, played with XTest, which speaks device pixels: a drag and
// a click on another program's window take exactly the device pixels they
// cover, and the region comes back in points, with its scale; the
// magnifier enlarges device pixels and Ctrl+C copies the colour of the very
// device pixel under the pointer.
#include <gtest/gtest.h>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <gtk/gtk.h>

#include <cstdio>
#include <optional>
#include <ostream>
#include <string>

#include "capture/overlay_driving.h"
#include "capture/overlay/overlay_placement.h"
#include "capture/screen_pattern.h"
#include "e2e/x_keyboard.h"
#include "linux/editor_backdrops.h"
#include "linux/gtk_capture_desktop.h"

namespace quilo {

namespace {

constexpr Rect window_pixels{300, 240, 600, 400};  // device pixels

std::uint32_t shown_at(int x, int y) {
  if (window_pixels.contains({double(x), double(y)})) {
    return test::pattern(x - int(window_pixels.x), y - int(window_pixels.y));
  }
  return test::pattern(x, y);
}

class TwiceTheDensity : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    g_setenv("GDK_SCALE", "2", TRUE);
    keyboard_ = new test::XKeyboard;
    ASSERT_TRUE(keyboard_->connected()) << "no display";
    Display* display = keyboard_->display();
    test::pattern_desktop(display);
    test::pattern_window(display, window_pixels);
    ASSERT_TRUE(gtk_init_check(nullptr, nullptr));
    ASSERT_EQ(gdk_window_get_scale_factor(gdk_get_default_root_window()), 2);
  }
  static void TearDownTestSuite() {
    delete keyboard_;
    keyboard_ = nullptr;
  }

  // Opens the overlay and serves events until it holds the input.
  Result<PickedRegion> pick(const std::function<void()>& act) {
    std::optional<Result<PickedRegion>> answer;
    desktop_.pick_region([&](Result<PickedRegion> picked) { answer = std::move(picked); });
    EXPECT_TRUE(test::serve_until([] { return test::input_held_by_another_client(keyboard_->display()); }));
    act();
    EXPECT_TRUE(test::serve_until([&] { return answer.has_value(); }));
    return answer ? std::move(*answer) : fail("no answer");
  }

  static inline test::XKeyboard* keyboard_ = nullptr;
  native::EditorBackdrops backdrops_;
  native::GtkCaptureDesktop desktop_{backdrops_};
};

TEST_F(TwiceTheDensity, ADragTakesTheDevicePixelsItCovers) {
  Result<PickedRegion> picked = pick([] {
    keyboard_->drag(1000, 250, 1300, 370);
    keyboard_->press({}, XK_Return);
  });
  ASSERT_TRUE(picked) << picked.error().code;
  EXPECT_EQ(picked->scale, 2);
  EXPECT_EQ(picked->region, (Rect{500, 125, 150, 60}));
  EXPECT_EQ(test::pixels_unlike(picked->png, {1000, 250, 300, 120}, shown_at), 0);
}

TEST_F(TwiceTheDensity, AClickTakesTheWindowsDevicePixels) {
  Result<PickedRegion> picked = pick([] {
    keyboard_->click(500, 400);
    keyboard_->press({}, XK_Return);
  });
  ASSERT_TRUE(picked) << picked.error().code;
  EXPECT_EQ(picked->region, scaled(window_pixels, 0.5));
  EXPECT_EQ(test::pixels_unlike(picked->png, window_pixels, shown_at), 0);
}

TEST_F(TwiceTheDensity, CtrlCCopiesTheColourOfTheDevicePixelUnderThePointer) {
  // An odd device pixel: half a point into the point at (400, 301).
  Result<PickedRegion> picked = pick([] {
    XTestFakeMotionEvent(keyboard_->display(), -1, 801, 603, CurrentTime);
    keyboard_->press({XK_Control_L}, XK_c);
  });
  ASSERT_FALSE(picked);
  EXPECT_EQ(picked.error().code, "cancelled");
  std::uint32_t colour = shown_at(801, 603);
  char expected[8];
  std::snprintf(expected, sizeof expected, "#%06X", colour);
  gchar* copied = gtk_clipboard_wait_for_text(gtk_clipboard_get(GDK_SELECTION_CLIPBOARD));
  EXPECT_EQ(std::string(copied ? copied : ""), expected);
  g_free(copied);
}

TEST_F(TwiceTheDensity, TheMagnifierShowsEachDevicePixelFivePointsWide) {
  Result<PickedRegion> picked = pick([] {
    XTestFakeMotionEvent(keyboard_->display(), -1, 801, 603, CurrentTime);
    XSync(keyboard_->display(), False);
    // The device pixel two right of and two below the one under the pointer
    // lies 7.5 to 12.5 points right of and below the lens's centre.
    Rect panel = magnifier_frame({400.5, 301.5}, false, {960, 540});
    Point centre{panel.x + panel.width / 2, panel.y + 5 + 65.0 / 2};
    int x = int(centre.x * 2) + 20, y = int(centre.y * 2) + 20;
    EXPECT_TRUE(test::serve_until([&] { return test::shown_at(keyboard_->display(), x, y) == shown_at(803, 605); }))
        << std::hex << test::shown_at(keyboard_->display(), x, y) << " where " << shown_at(803, 605) << " belongs";
    keyboard_->press({}, XK_Escape);
  });
  EXPECT_FALSE(picked);
}

}  // namespace
}  // namespace quilo
