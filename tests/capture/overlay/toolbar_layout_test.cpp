// SPDX-License-Identifier: MIT
// The capture toolbar without a display: its buttons, what each asks for,
// how it wraps for narrow selections and where it and its hint go.
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <tuple>

#include "capture/held_capture.h"
#include "capture/overlay/toolbar_layout.h"

namespace quilo {
namespace {

// Checks the capture toolbar's logic without a display. The tests cover the fixed list of actions,
// what each button asks for, how buttons are sized and wrapped to the selection's width, and where
// the toolbar and its hint are placed against the selection and screen. Indices in the layout's
// items point back into toolbar_actions(). The layout's size is what place_toolbar positions, and
// a button frame inside a placed toolbar is what place_toolbar_hint works from. describe turns a
// rectangle into text for failure messages.
std::string describe(Rect r) {
  return "(" + std::to_string(r.x) + ", " + std::to_string(r.y) + ", " + std::to_string(r.width) + " × " +
         std::to_string(r.height) + ")";
}

TEST(ToolbarActions, ButtonsSeparatorsTintsAndDisabledOnes) {
  auto actions = toolbar_actions();
  // The layout test below expects these same 25 buttons, plus one grip and four separators.
  ASSERT_EQ(actions.size(), 25u);
  std::string ids, separated, disabled;
  std::set<std::string_view> labels;
  for (const auto& a : actions) {
    ids += std::string(a.id) + " ";
    if (a.separator_before) separated += std::string(a.id) + " ";
    if (a.disabled) disabled += std::string(a.id) + " ";
    labels.insert(a.label);
    EXPECT_FALSE(a.theme_icon.empty()) << a.id;
  }
  EXPECT_EQ(ids,
            "rect ellipse line arrow pen text tag mosaic highlight watermark pin translate overlay review qr scroll "
            "undo redo select cover crop copy_image save_png cancel copy ");
  // Four actions ask for a separator, which is where the layout's four separator items come from.
  EXPECT_EQ(separated, "mosaic pin undo save_png ");
  EXPECT_EQ(disabled, "undo redo ");
  // A set drops duplicates, so equal sizes means no two buttons share a label.
  EXPECT_EQ(labels.size(), actions.size()) << "every button has a label of its own";
  EXPECT_EQ(actions[7].label, "马赛克");
  EXPECT_EQ(actions[22].label, "下载 PNG");
  EXPECT_EQ(actions[23].label, "取消 (Esc)");

  auto tint_of = [&](std::string_view id) {
    for (const auto& a : actions)
      if (a.id == id) return a.tint;
    // A tint of -1 matches none of the expected values, so an unknown id fails every comparison
    // below.
    return Tint{-1, -1, -1};
  };
  for (auto [id, red, green, blue] : {std::tuple{"cancel", 0.73, 0.24, 0.30}, std::tuple{"copy", 0.13, 0.58, 0.28},
                                      std::tuple{"rect", 0.094, 0.102, 0.125}, std::tuple{"undo", 0.094, 0.102, 0.125}}) {
    Tint t = tint_of(id);
    EXPECT_DOUBLE_EQ(t.red, red) << id;
    EXPECT_DOUBLE_EQ(t.green, green) << id;
    EXPECT_DOUBLE_EQ(t.blue, blue) << id;
  }
}

TEST(ToolbarActions, EveryEnabledButtonCancelsSwitchesToScrollOrCapturesWithAKnownEntry) {
  using Kind = ToolbarChoice::Kind;
  EXPECT_EQ(toolbar_choice("cancel").kind, Kind::cancel);
  EXPECT_EQ(toolbar_choice("scroll").kind, Kind::scroll_mode);
  for (std::string_view id : {"copy_image", "copy"}) {
    EXPECT_EQ(toolbar_choice(id).kind, Kind::capture) << id;
    EXPECT_EQ(toolbar_choice(id).entry, "copy") << id;
  }
  EXPECT_EQ(toolbar_choice("save_png").entry, "save_png");
  for (const auto& a : toolbar_actions()) {
    // undo and redo are disabled and cannot be chosen, so their choice is not checked.
    if (a.disabled) continue;
    ToolbarChoice choice = toolbar_choice(a.id);
    if (choice.kind == Kind::capture) {
      // Every capture choice must name an entry that is_capture_entry accepts.
      EXPECT_TRUE(is_capture_entry(choice.entry)) << a.id << " → " << choice.entry;
    }
  }
}

TEST(ToolbarLayout, WidthButtonSizeAndRowsFollowTheSelection) {
  struct Case {
    double selection_width, view_width;
    double available, button;
    int rows;
    double width;
  };
  // Available width is the selection's width, kept within 16 of the view and not under 300 unless
  // the view is smaller. Button width is floor((available - 100) / 25), kept between 26 and 32.
  // For example, 1000 gives 900 / 25 = 36, which is capped to 32.
  for (Case c : {
           Case{1000, 1440, 1000, 32, 1, 890},  // wide enough for one row of 32-point buttons
           Case{100, 1440, 300, 26, 3, 294},    // narrow selection: 300 available, smallest buttons, wraps
           Case{2000, 1440, 1424, 32, 1, 890},  // wider than the screen: the screen less 16
           Case{400, 1440, 400, 26, 2, 398},    // floor(300 / 25) = 12, raised to 26
           Case{800, 1440, 800, 28, 1, 790},    // floor(700 / 25) = 28
           Case{50, 200, 184, 26, 5, 182},      // small screen: less than 300 available
       }) {
    SCOPED_TRACE(std::to_string(c.selection_width) + " on " + std::to_string(c.view_width));
    ToolbarLayout layout = lay_out_toolbar({100, 100, c.selection_width, 50}, {c.view_width, 900});
    EXPECT_DOUBLE_EQ(layout.available_width, c.available);
    EXPECT_DOUBLE_EQ(layout.button_width, c.button);
    EXPECT_EQ(layout.rows, c.rows);
    EXPECT_DOUBLE_EQ(layout.size.width, c.width);
    // One row is 5 + 28 + 5 = 38 tall, and each further row adds 32. For example, 3 rows give 102.
    EXPECT_DOUBLE_EQ(layout.size.height, 38 + 32 * (c.rows - 1));

    ASSERT_EQ(layout.items.size(), 1u + 4u + 25u);
    EXPECT_EQ(layout.items[0].kind, ToolbarItem::Kind::grip);
    int next_action = 0;
    // Starting last_row_top at 5 puts the grip in the first row.
    double last_right = 0, last_row_top = 5;
    for (std::size_t i = 0; i < layout.items.size(); ++i) {
      const ToolbarItem& item = layout.items[i];
      SCOPED_TRACE("item " + std::to_string(i) + " " + describe(item.frame));
      if (item.kind == ToolbarItem::Kind::button) {
        EXPECT_EQ(item.action, next_action++);
        EXPECT_DOUBLE_EQ(item.frame.width, c.button);
        EXPECT_DOUBLE_EQ(item.frame.height, 28);
        // A button may follow a separator only if it asked for one.
        EXPECT_FALSE(layout.items[i - 1].kind == ToolbarItem::Kind::separator &&
                     !toolbar_actions()[item.action].separator_before);
      } else if (item.kind == ToolbarItem::Kind::separator) {
        ASSERT_LT(i + 1, layout.items.size());
        EXPECT_TRUE(toolbar_actions()[layout.items[i + 1].action].separator_before);
        EXPECT_DOUBLE_EQ(item.frame.width, 1);
        EXPECT_DOUBLE_EQ(item.frame.height, 16);
      }
      // Centred in its 28-point row; rows 32 apart from the top down.
      double row_top = item.frame.y - (28 - item.frame.height) / 2;
      // Row tops fall at 5, 37, 69 and so on. A 16-tall separator at y = 11 gives 11 - 6 = 5.
      EXPECT_DOUBLE_EQ(std::fmod(row_top - 5, 32), 0);
      // Items keep the 5-point padding inside the available width.
      EXPECT_LE(item.frame.right(), c.available - 5);
      if (i == 0) {
        EXPECT_DOUBLE_EQ(item.frame.x, 5);
        EXPECT_DOUBLE_EQ(row_top, 5);
      } else if (row_top == last_row_top) {
        // Items in one row are 2 apart.
        EXPECT_DOUBLE_EQ(item.frame.x, last_right + 2);
      } else {
        EXPECT_DOUBLE_EQ(item.frame.x, 5);
        EXPECT_DOUBLE_EQ(row_top, last_row_top + 32) << "a new row starts right under the last";
        // It would not have fitted where the previous row ended.
        EXPECT_GT(last_right + 2 + item.frame.width, c.available - 5);
      }
      last_right = item.frame.right();
      last_row_top = row_top;
      // The toolbar's size leaves 5 of padding past the right and bottom of every item.
      EXPECT_LE(item.frame.right() + 5, layout.size.width);
      EXPECT_LE(item.frame.bottom() + 5, layout.size.height);
    }
    // Each of the 25 actions got one button, in list order.
    EXPECT_EQ(next_action, 25);
  }
}

TEST(ToolbarLayout, PlacedUnderAboveOrInsideTheSelectionAndKeptOnTheScreen) {
  struct Case {
    const char* name;
    Rect selection;
    Size toolbar, view;
    Point expected;
  };
  const Size view{1440, 900};
  const Size toolbar{890, 38};
  for (Case c : {
           // Centred gives 100 + (1000 - 890) / 2 = 155, and below gives 100 + 400 + 14 = 514.
           // Near the right edge, centring would give 975, which overruns 1440 - 8, so x becomes
           // 1440 - 8 - 890 = 542. On the whole screen the toolbar is inside, at (1440 - 890) / 2
           // = 275 and 900 - 72 - 38 = 790.
           Case{"centred, 14 below", {100, 100, 1000, 400}, toolbar, view, {155, 514}},
           Case{"touching the bottom: 8 above", {100, 500, 1000, 400}, toolbar, view, {155, 454}},
           Case{"whole screen: inside, 72 above its bottom", {0, 0, 1440, 900}, toolbar, view, {275, 790}},
           Case{"tall: no room above either", {100, 20, 200, 870}, toolbar, view, {8, 780}},
           Case{"near the right edge", {1400, 100, 40, 40}, toolbar, view, {542, 154}},
           Case{"near the left edge", {0, 100, 40, 40}, toolbar, view, {8, 154}},
           Case{"short screen: clamped to 8 from the top", {100, 0, 200, 100}, toolbar, {1440, 100}, {8, 8}},
           Case{"toolbar wider than the screen: 8 from the left", {0, 0, 100, 100}, {310, 38}, {300, 900}, {8, 114}},
       }) {
    Point at = place_toolbar(c.selection, c.toolbar, c.view);
    EXPECT_DOUBLE_EQ(at.x, c.expected.x) << c.name;
    EXPECT_DOUBLE_EQ(at.y, c.expected.y) << c.name;
  }
}

TEST(ToolbarLayout, HintUnderTheToolbarCentredOnItsButtonAndInsideTheScreen) {
  struct Case {
    const char* name;
    Rect button, toolbar;
    Rect expected;
  };
  const Size view{1440, 900};
  // The hint is 14 wider and 6 taller than its text.
  const Size text{50.3, 15.2};  // rounded up: 51 × 16, so the hint is 65 × 22
  for (Case c : {
           // Below: x is 200 + 16 - 32.5 = 183.5, and y is the toolbar's bottom 552 + 5 = 557.
           // Above: y is 850 - 22 - 5 = 823. Centring past an edge is clamped 4 inside the view,
           // so 1390.5 becomes 1436 - 65 = 1371.
           Case{"below", {200, 519, 32, 28}, {155, 514, 890, 38}, {183.5, 557, 65, 22}},
           Case{"above at the bottom", {200, 855, 32, 28}, {155, 850, 890, 38}, {183.5, 823, 65, 22}},
           Case{"left edge", {0, 519, 26, 28}, {0, 514, 300, 38}, {4, 557, 65, 22}},
           Case{"right edge", {1410, 519, 26, 28}, {1140, 514, 300, 38}, {1371, 557, 65, 22}},
       }) {
    EXPECT_EQ(place_toolbar_hint(c.button, c.toolbar, text, view), c.expected)
        << c.name << ": " << describe(place_toolbar_hint(c.button, c.toolbar, text, view));
  }
}

}  // namespace
}  // namespace quilo
