// SPDX-License-Identifier: MIT
// The capture editor end to end: the program under a virtual display beside
// another program's window showing a known picture. The page's capture
// button opens the selection overlay, a dragged rectangle and the toolbar's
// rectangle tool open the editor, which lays the panel borderless and kept
// above over the region; a rectangle drawn there and "完成并复制图片" leave
// the edited picture on the clipboard, read back by xclip, and give the
// panel its place and frame back. Input is XTest's throughout.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "capture/png_image.h"
#include "capture/screen_pattern.h"
#include "capture/overlay/toolbar_layout.h"
#include "core/child_process.h"
#include "core/clock.h"
#include "page_box.h"
#include "probed_program.h"
#include "x11_windows.h"
#include "x_keyboard.h"

namespace quilo {
namespace {

using namespace std::chrono_literals;

// How the server holds a top-level window: where, and what it asks of a window
// manager.
struct Placement {
  Rect frame;
  std::vector<long> motif_hints;  // _MOTIF_WM_HINTS: flags, functions, decorations, ...
  std::vector<Atom> states;       // _NET_WM_STATE
};

std::vector<long> property_of(Display* display, Window window, const char* name, Atom type) {
  Atom actual = 0;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  XGetWindowProperty(display, window, XInternAtom(display, name, False), 0, 64, False, type, &actual, &format, &count,
                     &after, &data);
  std::vector<long> values(reinterpret_cast<long*>(data), reinterpret_cast<long*>(data) + (data ? count : 0));
  if (data) XFree(data);
  return values;
}

Placement placement_of(Display* display, Window window) {
  Placement placement;
  placement.frame = test::screen_area_of(display, window);
  placement.motif_hints =
      property_of(display, window, "_MOTIF_WM_HINTS", XInternAtom(display, "_MOTIF_WM_HINTS", False));
  for (long state : property_of(display, window, "_NET_WM_STATE", XA_ATOM)) placement.states.push_back(Atom(state));
  return placement;
}

// Whether the hints ask for no decoration at all (decorations given, and none).
bool undecorated(const Placement& placement) {
  constexpr long decorations_given = 1 << 1;
  const std::vector<long>& hints = placement.motif_hints;
  return hints.size() >= 3 && (hints[0] & decorations_given) && hints[2] == 0;
}

TEST(CaptureEditor, FinishingCopiesTheEditedRegionAndGivesThePanelBack) {
  test::XKeyboard input;
  ASSERT_TRUE(input.connected()) << "no display";
  Display* display = input.display();
  const Rect shown{300, 200, 600, 400};
  test::pattern_window(display, shown);
  test::X11Windows x11;
  test::ProbedProgram run(QUILO_EDITOR_PROBE_SCRIPT);
  Json ready = run.await("ready", true);
  ASSERT_TRUE(ready.is_object()) << run.error_output();
  ASSERT_EQ(ready["scale"], 1);

  // The panel, shown at start.
  std::optional<test::ShownWindow> panel = x11.wait_for(run.pid(), "Quilo");
  ASSERT_TRUE(panel) << run.error_output();
  Point button = test::centre(test::rect_of(ready["captureButton"]));
  Placement shown_panel = placement_of(x11.display(), panel->id);
  input.click(static_cast<int>(shown_panel.frame.x + button.x), static_cast<int>(shown_panel.frame.y + button.y));

  ASSERT_TRUE(x11.wait_for(run.pid(), "奇洛截图")) << run.error_output();
  ASSERT_TRUE(x11.wait_until_gone(run.pid(), "Quilo"));
  ASSERT_TRUE(test::wait_until_input_held_by_another_client(display, 60s));
  const Rect region{400, 300, 300, 200};
  // The overlay hid the panel out of the shot, where it was before the capture.
  const Placement before = placement_of(x11.display(), panel->id);
  input.drag(400, 300, 700, 500);
  const Size screen{double(DisplayWidth(display, DefaultScreen(display))),
                    double(DisplayHeight(display, DefaultScreen(display)))};
  ToolbarLayout layout = lay_out_toolbar(region, screen);
  Point origin = place_toolbar(region, layout.size, screen);
  // The toolbar's white card appears once the release is handled; a click
  // before would start a new rectangle.
  ASSERT_TRUE(x11.wait_for_brightness(static_cast<int>(origin.x + layout.size.width / 2),
                                      static_cast<int>(origin.y + 2), [](int b) { return b >= 240; }));
  std::optional<Rect> rect_tool;
  for (const ToolbarItem& item : layout.items) {
    if (item.action >= 0 && toolbar_actions()[item.action].id == "rect") rect_tool = item.frame;
  }
  ASSERT_TRUE(rect_tool);
  Point tool = test::centre(*rect_tool);
  input.click(static_cast<int>(origin.x + tool.x), static_cast<int>(origin.y + tool.y));

  // The editor: the panel borderless and kept above, the picture lying exactly
  // over the region.
  Json opened = run.await([](const Json& r) { return r.contains("editor") && r["editor"].is_object(); });
  ASSERT_TRUE(opened.is_object()) << run.transcript("main") << run.error_output();
  EXPECT_EQ(opened["editor"]["picture"], (Json{{"width", 300}, {"height", 200}}));
  const Rect canvas = test::rect_of(opened["editor"]["canvas"]);
  Placement editing;
  EXPECT_TRUE(x11.wait_until([&] {
    editing = placement_of(x11.display(), panel->id);
    return Rect{editing.frame.x + canvas.x, editing.frame.y + canvas.y, canvas.width, canvas.height} == region;
  })) << "panel at "
      << editing.frame.x << "," << editing.frame.y << " " << editing.frame.width << "x" << editing.frame.height
      << ", canvas at " << canvas.x << "," << canvas.y;
  EXPECT_TRUE(undecorated(editing));
  Atom above = XInternAtom(x11.display(), "_NET_WM_STATE_ABOVE", False);
  EXPECT_NE(std::find(editing.states.begin(), editing.states.end(), above), editing.states.end());

  // One rectangle, from (60, 50) to (200, 150) of the region, then finish.
  input.drag(static_cast<int>(region.x) + 60, static_cast<int>(region.y) + 50, static_cast<int>(region.x) + 200,
             static_cast<int>(region.y) + 150);
  Point finish = test::centre(test::rect_of(opened["finishButton"]));
  input.click(static_cast<int>(editing.frame.x + finish.x), static_cast<int>(editing.frame.y + finish.y));
  ASSERT_TRUE(run.await([](const Json& r) { return r.contains("editor") && r["editor"].is_null(); }).is_object())
      << run.transcript("main") << run.error_output();

  // The clipboard holds the region with the rectangle's outline drawn on it,
  // and nothing else changed.
  SystemClock clock;
  Result<ChildOutput> pasted = run_child_process(
      {.argv = {"xclip", "-selection", "clipboard", "-t", "image/png", "-o"}, .timeout = 30s}, clock);
  Result<RgbaImage> copied = decode_png(pasted ? pasted->out : std::string());
  ASSERT_TRUE(copied) << copied.error().code;
  ASSERT_EQ(copied->width, 300);
  ASSERT_EQ(copied->height, 200);
  auto on_outline = [](int x, int y, int reach) {
    bool near_vertical =
        (std::abs(x - 60) <= reach || std::abs(x - 200) <= reach) && y >= 50 - reach && y <= 150 + reach;
    bool near_horizontal =
        (std::abs(y - 50) <= reach || std::abs(y - 150) <= reach) && x >= 60 - reach && x <= 200 + reach;
    return near_vertical || near_horizontal;
  };
  int changed_elsewhere = 0, marked = 0;
  for (int y = 0; y < copied->height; ++y) {
    for (int x = 0; x < copied->width; ++x) {
      const std::uint8_t* p = &copied->pixels[(static_cast<std::size_t>(y) * copied->width + x) * 4];
      std::uint32_t got = p[0] << 16 | p[1] << 8 | p[2];
      bool same =
          got == test::pattern(static_cast<int>(region.x - shown.x) + x, static_cast<int>(region.y - shown.y) + y);
      if (on_outline(x, y, 1)) marked += !same;
      if (!on_outline(x, y, 12)) changed_elsewhere += !same;
    }
  }
  EXPECT_EQ(changed_elsewhere, 0);
  EXPECT_GT(marked, 4 * 100) << "the rectangle's outline is missing";

  // And the panel is back where and as it was before the capture; its height is
  // the page's to fit.
  Placement after;
  auto restored = [&] {
    after = placement_of(x11.display(), panel->id);
    return after.frame.x == before.frame.x && after.frame.y == before.frame.y &&
           after.frame.width == before.frame.width && after.motif_hints == before.motif_hints &&
           after.states == before.states;
  };
  EXPECT_TRUE(x11.wait_until(restored, 20s))
      << "panel at " << after.frame.x << "," << after.frame.y << " " << after.frame.width << " wide, was "
      << before.frame.x << "," << before.frame.y << " " << before.frame.width << " wide";
  EXPECT_TRUE(x11.wait_for(run.pid(), "Quilo", 1s)) << "the panel stays shown";
}

}  // namespace
}  // namespace quilo
