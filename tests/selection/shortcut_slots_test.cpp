// SPDX-License-Identifier: MIT
#include "selection/shortcut_slots.h"

#include <gtest/gtest.h>

#include "desktop_stand_ins.h"

namespace quilo {
namespace {

// Alt and Option name the same modifier, as the parse tests show, so the Alt+Shift+T text yields
// the Option+Shift+T combination.
const KeyCombo option_shift_t = *parse_shortcut("Alt+Shift+T");
const KeyCombo option_shift_v = *parse_shortcut("Alt+Shift+V");

class Slots : public ::testing::Test {
 protected:
  // Listens for a fired id, presses combo, and maps that id back to a slot with slot_of; an empty
  // optional means nothing that maps to a slot fired.
  std::optional<ShortcutSlot> pressed(KeyCombo combo) {
    std::optional<ShortcutSlot> slot;
    keys_.listen([&](int id) { slot = slots_.slot_of(id); });
    keys_.press(combo);
    return slot;
  }

  test::DesktopKeys keys_;
  // slots_ is declared after keys_ because members are built in declaration order and slots_ takes
  // keys_ in its constructor.
  ShortcutSlots slots_{keys_};
};

TEST_F(Slots, EachSlotAnswersItsOwnPresses) {
  // "KeyT" and "T" name the same key, so the stored combination equals option_shift_t.
  ASSERT_TRUE(slots_.bind(ShortcutSlot::selection, "Alt+Shift+KeyT"));
  ASSERT_TRUE(slots_.bind(ShortcutSlot::capture, "Alt+Shift+S"));
  ASSERT_TRUE(slots_.bind(ShortcutSlot::clipboard, "Alt+Shift+V"));
  EXPECT_EQ(pressed(option_shift_t), ShortcutSlot::selection);
  EXPECT_EQ(pressed(*parse_shortcut("Alt+Shift+S")), ShortcutSlot::capture);
  EXPECT_EQ(pressed(option_shift_v), ShortcutSlot::clipboard);
  EXPECT_EQ(slots_.combo(ShortcutSlot::selection), option_shift_t);
}

// Each refused bind returns an error code and leaves capture on Alt+Shift+S, which still fires
// capture afterward.
TEST_F(Slots, RefusesWhatAnotherSlotOrProgramHoldsAndKeepsTheOldKey) {
  ASSERT_TRUE(slots_.bind(ShortcutSlot::clipboard, "Alt+Shift+V"));
  ASSERT_TRUE(slots_.bind(ShortcutSlot::capture, "Alt+Shift+S"));
  // Another program holds Alt+Shift+T, so binding it is a conflict.
  keys_.taken_elsewhere.push_back(option_shift_t);
  struct Case {
    std::string_view text, code;
  };
  // "Shift+Option+V" is the clipboard's Alt+Shift+V written in another order, so it conflicts;
  // Enter is no bindable key, so that text is invalid.
  for (auto c : {Case{"Shift+Option+V", "shortcut_conflict"}, Case{"Alt+Shift+T", "shortcut_conflict"},
                 Case{"Alt+Shift+Enter", "invalid_shortcut"}}) {
    auto bound = slots_.bind(ShortcutSlot::capture, c.text);
    ASSERT_FALSE(bound) << c.text;
    EXPECT_EQ(bound.error().code, c.code) << c.text;
    EXPECT_EQ(pressed(*parse_shortcut("Alt+Shift+S")), ShortcutSlot::capture) << c.text;
  }
}

// A combination equal to the current one, written differently, binds without a second grab, so
// grab_count stays at 1.
TEST_F(Slots, RebindingTheSameCombinationChangesNothing) {
  ASSERT_TRUE(slots_.bind(ShortcutSlot::capture, "Alt+Shift+S"));
  ASSERT_TRUE(slots_.bind(ShortcutSlot::capture, "shift + alt + s"));
  EXPECT_EQ(keys_.grab_count, 1);
}

TEST_F(Slots, AReplacedSelectionKeyFiresNothing) {
  ASSERT_TRUE(slots_.bind(ShortcutSlot::selection, "Alt+Shift+T"));
  // Keeps the id of the first grab so it can be checked after rebinding.
  int stale_id = keys_.grabs.begin()->second;
  ASSERT_TRUE(slots_.bind(ShortcutSlot::selection, "Ctrl+Shift+T"));
  // After the rebind the old combination is released and its id no longer maps to any slot.
  EXPECT_FALSE(keys_.held(option_shift_t));
  EXPECT_EQ(slots_.slot_of(stale_id), std::nullopt);
  EXPECT_EQ(pressed(*parse_shortcut("Ctrl+Shift+T")), ShortcutSlot::selection);
}

// Binding an empty text releases the slot's grab and clears its combination.
TEST_F(Slots, AnEmptyTextClearsTheSlot) {
  ASSERT_TRUE(slots_.bind(ShortcutSlot::clipboard, "Alt+Shift+V"));
  ASSERT_TRUE(slots_.bind(ShortcutSlot::clipboard, ""));
  EXPECT_FALSE(keys_.held(option_shift_v));
  EXPECT_EQ(slots_.combo(ShortcutSlot::clipboard), std::nullopt);
  // The freed combination can go to another slot now.
  EXPECT_TRUE(slots_.bind(ShortcutSlot::capture, "Alt+Shift+V"));
}

}  // namespace
}  // namespace quilo
