// SPDX-License-Identifier: MIT
// Where the capture editor's window and pinned pictures lie: the editor
// frame and its toolbar band, keeping a frame on its screen, widening for the
// result pane, and the size and place of a pin.
#include <gtest/gtest.h>

#include "capture/editor_geometry.h"
#include "capture/pin_geometry.h"

namespace quilo {
namespace {

const Rect screen{0, 0, 1920, 1080};

TEST(EditorContentFrame, WidthBandAndSideFollowTheRegionAndItsRoom) {
  struct Case {
    const char* name;
    Rect region;
    Rect visible;
    Rect frame;
    bool above;
  };
  const Case cases[] = {
      // 100 + 16 < 320: the minimum width, and the band of a narrow toolbar.
      {"small region, room below", {500, 300, 100, 50}, screen, {390, 300, 320, 240}, false},
      // 900 + 16 = 916 > 760: one row of tools.
      {"wide region", {100, 200, 900, 400}, screen, {92, 200, 916, 496}, false},
      // 600 + 16 = 616: the middle band.
      {"middle width", {100, 200, 600, 100}, screen, {92, 200, 616, 224}, false},
      // 1080 − 1000 = 80 below, less than 190 and less than 1000 above.
      {"near the bottom", {500, 950, 100, 50}, screen, {390, 760, 320, 240}, true},
      // Too little room either way: below unless above has more.
      {"tall region, more room below", {500, 10, 100, 900}, screen, {390, 10, 320, 1090}, false},
      {"tall region, more room above", {500, 120, 100, 900}, screen, {390, -70, 320, 1090}, true},
      // At a screen edge the frame stays on the screen sideways.
      {"left edge", {0, 300, 100, 50}, screen, {0, 300, 320, 240}, false},
      {"right edge", {1850, 300, 70, 50}, screen, {1600, 300, 320, 240}, false},
      // A narrow screen caps the width (and so picks the band).
      {"narrow screen", {1000, 100, 700, 100}, {900, 0, 500, 800}, {900, 100, 500, 290}, false},
  };
  for (const Case& c : cases) {
    EditorFrame placed = editor_content_frame(c.region, c.visible);
    EXPECT_EQ(placed.frame, c.frame) << c.name;
    EXPECT_EQ(placed.toolbar_above, c.above) << c.name;
    EXPECT_DOUBLE_EQ(placed.right_inset, c.frame.right() - c.region.right() - 8) << c.name;
  }
}

TEST(EditorContentFrame, TheRegionLiesInsideTheFrameBesideItsBand) {
  for (Rect region : {Rect{500, 300, 100, 50}, Rect{500, 950, 100, 50}, Rect{10, 10, 1500, 700}}) {
    EditorFrame placed = editor_content_frame(region, screen);
    EXPECT_EQ(intersection(placed.frame, region), region);
    double band = placed.frame.height - region.height;
    EXPECT_EQ(placed.toolbar_above ? placed.frame.y + band : placed.frame.y, region.y);
  }
}

TEST(KeepWithin, ShrinksThenMovesAFrameOntoTheScreen) {
  const Rect visible{100, 50, 800, 600};
  EXPECT_EQ(keep_within({200, 100, 300, 200}, visible), (Rect{200, 100, 300, 200}));
  EXPECT_EQ(keep_within({700, 500, 300, 200}, visible), (Rect{600, 450, 300, 200}));
  EXPECT_EQ(keep_within({0, 0, 300, 200}, visible), (Rect{100, 50, 300, 200}));
  EXPECT_EQ(keep_within({0, 0, 1000, 900}, visible), visible);
}

TEST(ResultPane, WidensRightFirstThenLeftAndRefusesWithoutRoom) {
  struct Case {
    const char* name;
    Rect window;
    double offset;
    Rect wide;
  };
  const Case cases[] = {
      {"room on both sides", {800, 100, 320, 240}, 336, {800, 100, 656, 240}},
      {"exactly 336 on the right", {1264, 100, 320, 240}, 336, {1264, 100, 656, 240}},
      {"335 on the right, room left", {1265, 100, 320, 240}, -336, {929, 100, 656, 240}},
      {"exactly 336 on the left", {336, 100, 1300, 240}, -336, {0, 100, 1636, 240}},
      {"neither side", {335, 100, 1250, 240}, 0, {335, 100, 1250, 240}},
  };
  for (const Case& c : cases) {
    double offset = result_pane_offset(c.window, screen);
    EXPECT_EQ(offset, c.offset) << c.name;
    EXPECT_EQ(widened(c.window, offset), c.wide) << c.name;
  }
}

TEST(PinFrame, NeverLargerThanEightyPercentKeepsAspectAndStaysOnScreen) {
  struct Case {
    const char* name;
    Size pixels;
    double scale;
    Point origin;
    Rect frame;
  };
  const Case cases[] = {
      {"small picture keeps its size", {400, 300}, 1, {100, 100}, {100, 100, 400, 300}},
      // 0.8 × 1920 / 3840 = 0.4 limits more than 0.8 × 1080 / 1080 = 0.8.
      {"wide picture, width limits", {3840, 1080}, 1, {0, 0}, {0, 0, 1536, 432}},
      {"tall picture, height limits", {500, 2160}, 1, {0, 0}, {0, 0, 200, 864}},
      {"twice the pixels per point", {800, 600}, 2, {10, 20}, {10, 20, 400, 300}},
      {"moved back onto the screen", {400, 300}, 1, {1800, 1000}, {1520, 780, 400, 300}},
      {"never below one pixel", {3072, 1}, 1, {0, 0}, {0, 0, 1536, 1}},
  };
  for (const Case& c : cases) {
    Rect frame = pin_frame(c.pixels, c.scale, c.origin, screen);
    EXPECT_EQ(frame, c.frame) << c.name;
    EXPECT_LE(frame.width, screen.width * pin_screen_share) << c.name;
    EXPECT_LE(frame.height, screen.height * pin_screen_share) << c.name;
  }
}

}  // namespace
}  // namespace quilo
