// SPDX-License-Identifier: MIT
// The written form of a global shortcut ("Alt+Shift+KeyT", "Option+Shift+T")
// and the key table behind it. Keys are numbered by the virtual key codes of
// the keyboard the program was first drawn on; the X layer maps those to
// keysyms. Pure functions, safe from any thread.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace quilo {

// Modifier masks, OR-ed together in KeyCombo::modifiers.
inline constexpr int command_modifier = 256;
inline constexpr int shift_modifier = 512;
inline constexpr int option_modifier = 2048;
inline constexpr int control_modifier = 4096;

// One key with the modifiers held down with it.
struct KeyCombo {
  int key_code = 0;   // a virtual key code of the key table
  int modifiers = 0;  // at least one of the masks above
  bool operator==(const KeyCombo&) const = default;
};

// Parses tokens joined by "+": modifiers (ALT/OPTION, SHIFT, CMD/COMMAND/META,
// CTRL/CONTROL; any case, spaces and tabs around each ignored, repeats
// counted once), then exactly one key of the table (letters, digits, Space,
// Tab, F1–F12; letters may be written "KeyT", digits "Digit1"). nullopt for
// anything else: no modifier, an empty token, an unknown key or modifier.
std::optional<KeyCombo> parse_shortcut(std::string_view text);

// The virtual key code of a key token, or -1 when the table has no such key.
int key_code_of(std::string_view token);

// The name the recorder writes for a virtual key code ("T", "1", "F5",
// "Space", "Tab"); "?" for a code outside the table.
std::string_view key_name(int key_code);

// The recorder's text for the modifiers held and a key: "Control", "Option",
// "Shift", "Command" in that order, then the key name, joined by "+". With
// an empty key name the text ends in "+" ("Control+Shift+"), and it is empty
// when no modifier is held either.
std::string recorder_binding(int modifiers, std::string_view key);

}  // namespace quilo
