// SPDX-License-Identifier: MIT
// The overlay's geometry without a display: which window the pointer
// proposes, how presses and drags change the selection, where the badge, the
// magnifier and the mode bar go, how a colour is described and which pixels
// an area of the screen's picture covers.
#include <gtest/gtest.h>

#include <vector>

#include "capture/overlay/colour_description.h"
#include "capture/overlay/overlay_placement.h"
#include "capture/overlay/selection_drag.h"
#include "capture/overlay/window_snapping.h"

namespace quilo {

// Lets gtest print a Rect as {x, y, width, height} when an EXPECT_EQ on rectangles fails.
void PrintTo(const Rect& r, std::ostream* os) {
  *os << "{" << r.x << ", " << r.y << ", " << r.width << ", " << r.height << "}";
}

namespace {

// The screen bounds for the drag, badge, magnifier and mode bar cases below.
constexpr Size screen{1920, 1080};

TEST(WindowSnapping, ProposesTheFrontmostWindowLargeEnoughUnderThePointer) {
  Rect second_screen{1920, 0, 1280, 1024};
  // Windows are listed front to back; the sliver at (100, 100) lies under the pointer at (101,
  // 200) but is only 3 wide, so the proposal falls through to the 400 × 400 window behind it.
  std::vector<Rect> windows{
      {100, 100, 3, 300},      // a sliver in front: passed over
      {50, 50, 400, 400},      // front-most real window under (101, 200)
      {0, 0, 1000, 800},       // behind it
      {1800, 500, 400, 300},   // across both screens
      {2500, 900, 200, 200},   // reaching below the second screen
  };
  struct Case {
    Rect screen;
    Point pointer;
    // A proposal is the window clipped to the given screen: the window spanning 1800 to 2200
    // becomes 120 wide on the first screen and 2200 − 1920 = 280 on the second, and 900 + 200 is
    // cut to 1024 − 900 = 124 high; a pointer off the screen proposes an empty Rect.
    Rect proposed;
  } cases[] = {
      {{0, 0, 1920, 1080}, {101, 200}, {50, 50, 400, 400}},
      {{0, 0, 1920, 1080}, {600, 600}, {0, 0, 1000, 800}},
      {{0, 0, 1920, 1080}, {1500, 1000}, {0, 0, 1920, 1080}},       // no window: the whole screen
      {{0, 0, 1920, 1080}, {1850, 600}, {1800, 500, 120, 300}},     // clipped to its screen
      {second_screen, {1950, 600}, {1920, 500, 280, 300}},          // the same window on the other screen
      {second_screen, {2600, 1000}, {2500, 900, 200, 124}},
      {second_screen, {600, 600}, {}},                              // pointer on another screen
      {{0, 0, 1920, 1080}, {1920, 10}, {}},                         // the right edge belongs to the next screen
  };
  for (const Case& c : cases) {
    EXPECT_EQ(proposed_selection(windows, c.screen, c.pointer), c.proposed) << c.pointer.x << "," << c.pointer.y;
  }
}

TEST(WindowSnapping, AWindowThatShowsLessThanFourPixelsOnThisScreenIsPassedOver) {
  // The front window shows only 1920 − 1917 = 3 columns on this screen, so the one behind it is
  // proposed, clipped to 1920 − 1000 = 920 wide.
  std::vector<Rect> windows{{1917, 100, 400, 400}, {1000, 0, 1000, 1000}};
  EXPECT_EQ(proposed_selection(windows, {0, 0, 1920, 1080}, {1918, 200}), (Rect{1000, 0, 920, 1000}));
}

TEST(SelectionDrag, PressesTakeTheNearerEdgeWithinSevenPixelsOrAThirdOfTheSide) {
  Rect selection{100, 100, 200, 150};  // right 300, bottom 250
  struct Case {
    Point press;
    int edges;
    // The left edge is at 100, so presses from 93 to 107 grab it and 92.9 or 108 do not; a press
    // in both bands, as at (95, 95), grabs both edges.
    DragKind drag;
  } cases[] = {
      {{93, 175}, edge_left, DragKind::resize},           // 7 outside
      {{92.9, 175}, 0, DragKind::new_rectangle},          // just beyond reach
      {{107, 175}, edge_left, DragKind::resize},          // 7 inside
      {{108, 175}, 0, DragKind::move},
      {{305, 175}, edge_right, DragKind::resize},
      {{200, 94}, edge_top, DragKind::resize},
      {{200, 256}, edge_bottom, DragKind::resize},
      {{95, 95}, edge_left | edge_top, DragKind::resize},  // corner
      {{305, 255}, edge_right | edge_bottom, DragKind::resize},
      {{50, 50}, 0, DragKind::new_rectangle},
      {{200, 175}, 0, DragKind::move},
  };
  for (const Case& c : cases) {
    // Both functions agree: any grabbed edge means resize, none inside the selection means move,
    // and none outside means a new rectangle.
    EXPECT_EQ(grabbed_edges(selection, c.press), c.edges) << c.press.x << "," << c.press.y;
    EXPECT_EQ(drag_for_press(selection, c.press), c.drag) << c.press.x << "," << c.press.y;
  }
}

TEST(SelectionDrag, OnASmallSelectionTheReachShrinksToAThirdSoTheMiddleStillMoves) {
  // Here 7 pixels would overlap in the middle, so the reach is a third of the side: 4 from the
  // left edge at 100 and 3 from the top at 100.
  Rect small{100, 100, 12, 9};  // a third: 4 across, 3 down
  EXPECT_EQ(grabbed_edges(small, {106, 104.5}), 0);
  EXPECT_EQ(drag_for_press(small, {106, 104.5}), DragKind::move);
  EXPECT_EQ(grabbed_edges(small, {104, 104.5}), edge_left);
  EXPECT_EQ(grabbed_edges(small, {105, 104.5}), 0);
  EXPECT_EQ(grabbed_edges(small, {106, 103}), edge_top);
  EXPECT_EQ(grabbed_edges(small, {106, 103.1}), 0);
}

TEST(SelectionDrag, AClickIsLessThanFourPixelsOfMovement) {
  // The distance is sqrt(2² + 3²) ≈ 3.6; exactly 4 already counts as a drag.
  EXPECT_TRUE(is_click({10, 10}, {12, 13}));    // 3.6
  EXPECT_FALSE(is_click({10, 10}, {10, 14}));   // 4
  EXPECT_FALSE(is_click({10, 10}, {13, 13}));   // 4.24
}

TEST(SelectionDrag, DragsStayOnTheScreenAndResizingKeepsFourPixels) {
  Rect initial{100, 100, 200, 150};
  struct Case {
    const char* what;
    DragKind kind;
    int edges;
    Point start, now;
    // New rectangles are normalised whichever way they are dragged and clipped to the screen (1920
    // − 1800 = 120 by 1080 − 1000 = 80); moves keep the size and clamp the origin (1920 − 200 =
    // 1720); a resized edge stops 4 pixels short of the opposite one (300 − 4 = 296) and at the
    // screen's border (1920 − 100 = 1820, 1080 − 100 = 980).
    Rect result;
  } cases[] = {
      {"new, down-right", DragKind::new_rectangle, 0, {10, 20}, {110, 70}, {10, 20, 100, 50}},
      {"new, up-left", DragKind::new_rectangle, 0, {110, 70}, {10, 20}, {10, 20, 100, 50}},
      {"new, beyond the screen", DragKind::new_rectangle, 0, {1800, 1000}, {2100, 1200}, {1800, 1000, 120, 80}},
      {"move", DragKind::move, 0, {150, 150}, {170, 140}, {120, 90, 200, 150}},
      {"move past the top-left", DragKind::move, 0, {150, 150}, {0, 0}, {0, 0, 200, 150}},
      {"move past the bottom-right", DragKind::move, 0, {150, 150}, {3000, 3000}, {1720, 930, 200, 150}},
      {"left edge out", DragKind::resize, edge_left, {100, 150}, {80, 150}, {80, 100, 220, 150}},
      {"left edge past the right", DragKind::resize, edge_left, {100, 150}, {500, 150}, {296, 100, 4, 150}},
      {"left edge off the screen", DragKind::resize, edge_left, {100, 150}, {-50, 150}, {0, 100, 300, 150}},
      {"right edge past the left", DragKind::resize, edge_right, {300, 150}, {0, 150}, {100, 100, 4, 150}},
      {"right edge off the screen", DragKind::resize, edge_right, {300, 150}, {2500, 150}, {100, 100, 1820, 150}},
      {"top edge past the bottom", DragKind::resize, edge_top, {150, 100}, {150, 900}, {100, 246, 200, 4}},
      {"bottom edge off the screen", DragKind::resize, edge_bottom, {150, 250}, {150, 2000}, {100, 100, 200, 980}},
      {"corner", DragKind::resize, edge_right | edge_bottom, {300, 250}, {310, 270}, {100, 100, 210, 170}},
  };
  for (const Case& c : cases) {
    // Every case starts from the same initial selection and passes both the press point and the
    // current pointer, so the result depends only on these, not on earlier cases.
    EXPECT_EQ(dragged_selection(c.kind, initial, c.edges, c.start, c.now, screen), c.result) << c.what;
  }
}

TEST(SelectionDrag, AReleaseKeepsNothingThinnerThanFourPixels) {
  // A width of 3.9 or a height of 3 clears the selection; exactly 4 × 4 is kept.
  EXPECT_EQ(settled_selection({10, 10, 3.9, 100}), Rect{});
  EXPECT_EQ(settled_selection({10, 10, 100, 3}), Rect{});
  EXPECT_EQ(settled_selection({10, 10, 4, 4}), (Rect{10, 10, 4, 4}));
}

TEST(SelectionDrag, CursorsShowWhatAPressWouldDo) {
  Rect selection{100, 100, 200, 150};
  struct Case {
    Point at;
    SelectionCursor cursor;
  } cases[] = {
      {{93, 175}, SelectionCursor::resize_horizontal},
      {{307, 175}, SelectionCursor::resize_horizontal},
      {{200, 107}, SelectionCursor::resize_vertical},
      {{200, 243}, SelectionCursor::resize_vertical},
      {{200, 175}, SelectionCursor::move},
      {{50, 175}, SelectionCursor::crosshair},
      {{100, 400}, SelectionCursor::crosshair},  // in line with the left edge, far below it
  };
  for (const Case& c : cases) EXPECT_EQ(cursor_at(selection, c.at), c.cursor) << c.at.x << "," << c.at.y;
  // With no selection every point shows the crosshair.
  EXPECT_EQ(cursor_at({}, {100, 100}), SelectionCursor::crosshair);
}

TEST(OverlayPlacement, TheSizeBadgeSitsAboveTheSelectionOrInsideItNearTheTop) {
  Size text{70.2, 13.4};  // badge 85 × 20
  struct Case {
    const char* what;
    Rect selection;
    Rect badge;
  } cases[] = {
      {"above", {300, 200, 400, 300}, {300, 172, 85, 20}},
      {"inside near the top", {300, 30, 400, 300}, {300, 38, 85, 20}},
      {"just room above", {300, 36, 400, 300}, {300, 8, 85, 20}},
      {"kept off the left side", {2, 200, 400, 300}, {8, 172, 85, 20}},
      {"kept off the right side", {1900, 200, 20, 300}, {1827, 172, 85, 20}},
      {"kept off the bottom", {300, 1070, 400, 10}, {300, 1042, 85, 20}},
      {"inside, never below 8 from the bottom", {300, 0, 400, 1080}, {300, 8, 85, 20}},
  };
  for (const Case& c : cases) EXPECT_EQ(size_badge_frame(c.selection, text, screen), c.badge) << c.what;
  // On a screen too low for both rules, the bottom margin wins.
  EXPECT_EQ(size_badge_frame({10, 5, 100, 20}, text, {400, 30}), (Rect{10, 2, 85, 20}));
}

TEST(OverlayPlacement, TheMagnifierFollowsThePointerInsideTheScreen) {
  struct Case {
    Point pointer;
    bool rgb;
    Rect frame;
  } cases[] = {
      {{500, 400}, false, {516, 408, 96, 113}},
      {{500, 400}, true, {516, 408, 124, 113}},
      {{1850, 400}, false, {1820, 408, 96, 113}},
      {{1850, 400}, true, {1792, 408, 124, 113}},
      {{500, 1000}, false, {516, 963, 96, 113}},
      {{-30, -30}, false, {4, 4, 96, 113}},
  };
  for (const Case& c : cases) EXPECT_EQ(magnifier_frame(c.pointer, c.rgb, screen), c.frame) << c.pointer.x;
}

TEST(OverlayPlacement, TheModeBarIsCentredWithFourEqualButtons) {
  // The 408-wide bar is centred ((1920 − 408) / 2 = 756) and shrinks to the screen's width when
  // the screen is narrower.
  EXPECT_EQ(mode_bar_frame(screen), (Rect{756, 6, 408, 48}));
  EXPECT_EQ(mode_bar_frame({301, 500}), (Rect{0, 6, 301, 48}));
  // Both widths fit a step of floor((width − 40) / 4), buttons 4 narrower than the step and
  // starting at 34 + index × step: 92 gives 88-wide buttons at 34 and 310.
  EXPECT_EQ(mode_button_frame(408, 0), (Rect{34, 8, 88, 32}));
  EXPECT_EQ(mode_button_frame(408, 3), (Rect{310, 8, 88, 32}));
  EXPECT_EQ(mode_button_frame(301, 1), (Rect{99, 8, 61, 32}));  // floor(261 / 4) = 65
}

TEST(ColourDescription, HexOrRgbWithShift) {
  struct Case {
    Colour colour;
    bool rgb;
    const char* text;
  } cases[] = {
      {{255, 255, 255}, false, "#FFFFFF"},
      {{255, 255, 255}, true, "rgb(255,255,255)"},
      {{0, 10, 171}, false, "#000AAB"},
      {{0, 10, 171}, true, "rgb(0,10,171)"},
  };
  for (const Case& c : cases) EXPECT_EQ(describe_colour(c.colour, c.rgb), c.text);
}

TEST(ColourDescription, ThePixelUnderThePointerIsRoundedDownAndKeptInside) {
  Size bitmap{1920, 1080};
  // Coordinates are rounded down, then clamped into the bitmap, so 1920 × 1080 maps to the last
  // pixel, (1919, 1079).
  EXPECT_EQ(pixel_under({10.9, 20.2}, bitmap), (Pixel{10, 20}));
  EXPECT_EQ(pixel_under({-3, 5}, bitmap), (Pixel{0, 5}));
  EXPECT_EQ(pixel_under({1920, 1080}, bitmap), (Pixel{1919, 1079}));
  EXPECT_EQ(describe_position({10.9, 1079.99}), "10, 1079");
}

TEST(ScreenGeometry, APixelAreaRoundsItsEdgesAndStaysInsideThePicture) {
  constexpr Size picture{200, 100};
  struct Case {
    Rect area;
    PixelArea pixels;
  } cases[] = {
      {{10, 20, 30, 40}, {10, 20, 30, 40}},
      // Half-pixel edges: rounding origin and size apart would give 11 + 190 = 201.
      {{10.5, 20.5, 200 - 10.5, 100 - 20.5}, {11, 21, 189, 79}},
      {{10.4, 20.6, 30.2, 40.2}, {10, 21, 31, 40}},
      {{-5.5, -3, 20, 20}, {0, 0, 15, 17}},
      {{190.5, 90.5, 30, 30}, {191, 91, 9, 9}},
      {{0, 0, 200, 100}, {0, 0, 200, 100}},
      {{-10, -10, 400, 300}, {0, 0, 200, 100}},
      {{250, 20, 10, 10}, {200, 20, 0, 10}},
      {{10.2, 20.2, 0.2, 0.2}, {10, 20, 0, 0}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(pixel_area(c.area, picture), c.pixels) << testing::PrintToString(c.area);
    // These checks hold for the expected values themselves, so every case keeps its right and
    // bottom edges inside the 200 × 100 picture.
    EXPECT_LE(c.pixels.x + c.pixels.width, picture.width);
    EXPECT_LE(c.pixels.y + c.pixels.height, picture.height);
  }
}

}  // namespace
}  // namespace quilo
