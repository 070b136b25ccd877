// SPDX-License-Identifier: MIT
#include "windows/panel_height.h"

#include <gtest/gtest.h>

#include <cmath>

#include "windows/preference_tab.h"

namespace quilo {
namespace {

// A 1440 x 900 monitor with a 25-point bar at the top: 875 points visible.
constexpr Frame visible{.x = 0, .y = 25, .width = 1440, .height = 875};

// Frames are {x, y, width, height} with y growing downwards, and the visible area runs from y 25
// to 900. A panel at y 700 asking for 400 would end at 1100, so it rises to 900 - 400 = 500. Any
// request is clamped to between 1 and 875, and the top is never above 25.
TEST(PanelHeight, FitsTheContentInsideTheVisibleArea) {
  struct Case { std::string_view what; Frame panel; double requested; Frame expected; };
  for (const auto& c : {
           Case{"grows downwards from its top edge", {100, 200, 440, 300}, 460, {100, 200, 440, 460}},
           Case{"shrinks towards its top edge", {100, 200, 440, 460}, 120, {100, 200, 440, 120}},
           Case{"never taller than the visible area", {100, 200, 440, 300}, 10000, {100, 25, 440, 875}},
           Case{"rises only as far as it must", {100, 700, 440, 100}, 400, {100, 500, 440, 400}},
           Case{"never above the visible area", {100, 0, 440, 100}, 300, {100, 25, 440, 300}},
           Case{"a change of half a point counts", {100, 200, 440, 300}, 300.5, {100, 200, 440, 300.5}},
           Case{"the largest number is the visible height", {100, 200, 440, 300}, 1e308, {100, 25, 440, 875}},
           Case{"the most negative number is one point", {100, 200, 440, 300}, -1e308, {100, 200, 440, 1}},
       }) {
    // The result is empty when nothing should change, so each of these cases must yield a frame.
    auto fitted = fit_panel_height(c.panel, visible, c.requested);
    ASSERT_TRUE(fitted) << c.what;
    EXPECT_EQ(*fitted, c.expected) << c.what;
  }
}

// 300.3 and 299.7 differ from 300 by less than half a point and are ignored, while 300.5 in the
// test above counts, so a difference of exactly 0.5 is a change.
TEST(PanelHeight, IgnoresChangesUnderHalfAPointAndHeightsThatAreNoNumbers) {
  for (double requested : {300.3, 299.7, 300.0}) {
    EXPECT_FALSE(fit_panel_height({100, 200, 440, 300}, visible, requested)) << requested;
  }
  // NaN and both infinities are refused outright, although the finite extremes ±1e308 are clamped.
  for (double not_a_height : {std::nan(""), HUGE_VAL, -HUGE_VAL}) {
    EXPECT_FALSE(fit_panel_height({100, 200, 440, 300}, visible, not_a_height)) << not_a_height;
  }
  // Already as tall as the screen allows: asking for more changes nothing.
  EXPECT_FALSE(fit_panel_height({100, 25, 440, 875}, visible, 10000));
}

// Matching is exact and case-sensitive, so "About" falls back to "general"; "library" is the only
// name mapped to another tab, and the empty name also becomes "general".
TEST(PreferenceTab, KnownNamesStayLibraryIsFavoriteTheRestIsGeneral) {
  struct Case { std::string_view in, out; };
  for (auto c : {Case{"general", "general"}, Case{"services", "services"}, Case{"language", "language"},
                 Case{"capture", "capture"}, Case{"account", "account"}, Case{"favorite", "favorite"},
                 Case{"recent", "recent"}, Case{"permissions", "permissions"}, Case{"about", "about"},
                 Case{"library", "favorite"}, Case{"xyz", "general"}, Case{"", "general"}, Case{"About", "general"}}) {
    EXPECT_EQ(normalise_preference_tab(c.in), c.out) << c.in;
  }
}

}  // namespace
}  // namespace quilo
