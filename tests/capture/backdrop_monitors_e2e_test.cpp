// SPDX-License-Identifier: MIT
// The backdrops a capture for the editor leaves, on two monitors side by
// side (Xorg's dummy driver): one per monitor, and all gone once xrandr
// turns the second monitor off, as after any change of the monitors'
// layout. Input is XTest's.
#include <gtest/gtest.h>
#include <X11/Xlib.h>
#include <gtk/gtk.h>

#include <optional>

#include "capture/overlay_driving.h"
#include "capture/screen_pattern.h"
#include "e2e/x_keyboard.h"
#include "linux/editor_backdrops.h"
#include "linux/gtk_capture_desktop.h"

namespace quilo {
namespace {

TEST(BackdropsOnTwoMonitors, AChangedMonitorLayoutTakesThemAway) {
  test::XKeyboard keyboard;
  ASSERT_TRUE(keyboard.connected()) << "no display";
  test::pattern_desktop(keyboard.display());
  ASSERT_TRUE(gtk_init_check(nullptr, nullptr));
  ASSERT_EQ(gdk_display_get_n_monitors(gdk_display_get_default()), 2);
  GdkRectangle first{};
  gdk_monitor_get_geometry(gdk_display_get_monitor(gdk_display_get_default(), 0), &first);

  native::EditorBackdrops backdrops;

  native::GtkCaptureDesktop desktop{backdrops};
  std::optional<Result<PickedRegion>> answer;
  desktop.pick_region([&](Result<PickedRegion> picked) { answer = std::move(picked); });
  ASSERT_TRUE(test::serve_until([&] { return test::input_held_by_another_client(keyboard.display()); }));
  const Rect selection{300, 200, 300, 200};
  keyboard.drag(300, 200, 600, 400);
  Rect screen{double(first.x), double(first.y), double(first.width), double(first.height)};
  std::optional<Point> rect_tool = test::toolbar_button_at(keyboard.display(), selection, screen, "rect");
  ASSERT_TRUE(rect_tool);
  keyboard.click(int(rect_tool->x), int(rect_tool->y));
  ASSERT_TRUE(test::serve_until([&] { return answer.has_value(); }));
  ASSERT_TRUE(*answer) << answer->error().code;
  EXPECT_EQ((*answer)->entry, "rect");
  EXPECT_EQ(test::overlay_windows().size(), 2u) << "one backdrop on each monitor";

  ASSERT_TRUE(g_spawn_command_line_sync("xrandr --output DUMMY1 --off", nullptr, nullptr, nullptr, nullptr));
  EXPECT_TRUE(test::serve_until([] { return test::overlay_windows().empty(); }));
}

}  // namespace
}  // namespace quilo
