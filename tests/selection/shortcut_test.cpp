// SPDX-License-Identifier: MIT
#include "selection/shortcut.h"

#include <gtest/gtest.h>

namespace quilo {
namespace {

// Letter case, modifier order and spaces or tabs around tokens do not matter, and a repeated
// modifier such as ALT+Alt is accepted; the key must come last.
TEST(Shortcut, ParsesEveryWrittenFormOfACombination) {
  struct Case {
    std::string_view text;
    KeyCombo combo;
  };
  // The parser gives T key code 17, as the recorder round trip below also shows.
  const KeyCombo option_shift_t{.key_code = 17, .modifiers = option_modifier | shift_modifier};
  for (auto c : {Case{"alt+shift+t", option_shift_t}, Case{"Alt + Shift + T", option_shift_t},
                 Case{"Option+Shift+KeyT", option_shift_t}, Case{"Shift+Alt+T", option_shift_t},
                 Case{"\tALT+Alt+shift+t ", option_shift_t},
                 Case{"Alt+Shift+Digit1", {.key_code = 18, .modifiers = option_modifier | shift_modifier}},
                 Case{"Command+Space", {.key_code = 49, .modifiers = command_modifier}},
                 Case{"Shift+Tab", {.key_code = 48, .modifiers = shift_modifier}},
                 Case{"Ctrl+Meta+F12", {.key_code = 111, .modifiers = control_modifier | command_modifier}},
                 Case{"Control+Cmd+0", {.key_code = 29, .modifiers = control_modifier | command_modifier}}}) {
    auto parsed = parse_shortcut(c.text);
    ASSERT_TRUE(parsed) << c.text;
    EXPECT_EQ(*parsed, c.combo) << c.text;
  }
  // Rejected: no key, a missing token before or after a '+', the unknown modifier Fn, F13, Enter,
  // Escape, and a key followed by a modifier.
  for (std::string_view bad : {"", "T", "Alt+", "Alt++T", "+T", "Fn+T", "Alt+Shift+F13", "Alt+Shift+Enter",
                               "Alt+Shift+Escape", "Alt+T+Shift"}) {
    EXPECT_FALSE(parse_shortcut(bad)) << bad;
  }
}

// key_name inverts key_code_of for letters, digits and F1 to F12; a code with no bindable key,
// including a negative one, comes back as "?".
TEST(Shortcut, NamesKeysTheWayTheRecorderWritesThem) {
  for (std::string_view token : {"A", "Z", "0", "9", "F1", "F12"}) {
    EXPECT_EQ(key_name(key_code_of(token)), token);
  }
  EXPECT_EQ(key_name(49), "Space");
  EXPECT_EQ(key_name(48), "Tab");
  EXPECT_EQ(key_name(36), "?");  // Return is no bindable key
  EXPECT_EQ(key_name(-1), "?");
}

// Modifiers are always written in the order Control, Option, Shift, Command, each followed by '+',
// so a recording with no key yet ends in '+' and an empty recording gives "".
TEST(Shortcut, RecorderBindingsKeepTheFixedModifierOrder) {
  EXPECT_EQ(recorder_binding(command_modifier | shift_modifier | option_modifier | control_modifier, "T"),
            "Control+Option+Shift+Command+T");
  EXPECT_EQ(recorder_binding(control_modifier | shift_modifier, ""), "Control+Shift+");
  EXPECT_EQ(recorder_binding(control_modifier, ""), "Control+");
  EXPECT_EQ(recorder_binding(0, ""), "");
  // What the recorder writes parses back to the same combination.
  auto written = parse_shortcut(recorder_binding(option_modifier | shift_modifier, key_name(17)));
  ASSERT_TRUE(written);
  EXPECT_EQ(*written, *parse_shortcut("Alt+Shift+KeyT"));
}

}  // namespace
}  // namespace quilo
