// SPDX-License-Identifier: MIT
#include "selection/shortcut.h"

#include <algorithm>
#include <array>
#include <utility>
#include <vector>

namespace quilo {

namespace {

// One bindable key: its upper-case written name and its virtual key code. Both lookups below scan
// the table in order and take the first match, searching by name when parsing and by code when
// naming.
struct KeyEntry {
  std::string_view name;
  int code;
};

// The bindable keys: the ANSI letters and digits, Space, Tab and F1–F12.
constexpr std::array<KeyEntry, 50> key_table = {{
    {"A", 0},     {"S", 1},     {"D", 2},     {"F", 3},     {"H", 4},      {"G", 5},      {"Z", 6},
    {"X", 7},     {"C", 8},     {"V", 9},     {"B", 11},    {"Q", 12},     {"W", 13},     {"E", 14},
    {"R", 15},    {"Y", 16},    {"T", 17},    {"O", 31},    {"U", 32},     {"I", 34},     {"P", 35},
    {"L", 37},    {"J", 38},    {"K", 40},    {"N", 45},    {"M", 46},     {"1", 18},     {"2", 19},
    {"3", 20},    {"4", 21},    {"6", 22},    {"5", 23},    {"9", 25},     {"7", 26},     {"8", 28},
    {"0", 29},    {"SPACE", 49}, {"TAB", 48}, {"F1", 122},  {"F2", 120},   {"F3", 99},    {"F4", 118},
    {"F5", 96},   {"F6", 97},   {"F7", 98},   {"F8", 100},  {"F9", 101},   {"F10", 109},  {"F11", 103},
    {"F12", 111},
}};

// ASCII-only upper-casing: only the bytes a–z move, by 32, so "keyt" becomes "KEYT" while digits,
// '+' and the bytes of multibyte UTF-8 characters stay as they are. The lambda takes unsigned char
// so that bytes above 127 are not negative.
std::string upper(std::string_view text) {
  std::string out(text);
  std::ranges::transform(out, out.begin(), [](unsigned char c) { return c >= 'a' && c <= 'z' ? c - 32 : c; });
  return out;
}

// Strips spaces and tabs, and only those, from both ends: " T\t" gives "T". A token of blanks
// gives an empty view, which then matches no key and no modifier.
std::string_view trimmed(std::string_view text) {
  auto first = text.find_first_not_of(" \t");
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// Expects an upper-case token. It answers 0 for an unknown name, which parse_shortcut takes as
// failure, since none of the masks is 0.
int modifier_of(std::string_view token) {
  if (token == "ALT" || token == "OPTION") return option_modifier;
  if (token == "SHIFT") return shift_modifier;
  if (token == "CMD" || token == "COMMAND" || token == "META") return command_modifier;
  if (token == "CTRL" || token == "CONTROL") return control_modifier;
  return 0;
}

// Empty parts are kept and there is always at least one part: "A++B" gives "A", "", "B", and
// "Shift+" gives "SHIFT", "". An empty key token then fails the lookup, so the '+' key itself
// cannot be bound.
std::vector<std::string_view> split_plus(std::string_view text) {
  std::vector<std::string_view> parts;
  for (;;) {
    auto plus = text.find('+');
    parts.push_back(text.substr(0, plus));
    if (plus == std::string_view::npos) return parts;
    text.remove_prefix(plus + 1);
  }
}

}  // namespace

// The "KEY" prefix is stripped first and then "DIGIT", so "KeyT" becomes "T" and "Digit1" becomes
// "1". A bare "Key" leaves an empty name and gives -1.
int key_code_of(std::string_view token) {
  std::string key = upper(token);
  if (key.starts_with("KEY")) key.erase(0, 3);
  if (key.starts_with("DIGIT")) key.erase(0, 5);
  auto found = std::ranges::find(key_table, std::string_view(key), &KeyEntry::name);
  return found == key_table.end() ? -1 : found->code;
}

// The parts are views into upper_text, so that string must live as long as they are used. The last
// part is the key and every earlier part a modifier: "Alt+Shift+KeyT" gives the code listed for
// "T" with option_modifier|shift_modifier. A repeated modifier ORs into the same bit.
std::optional<KeyCombo> parse_shortcut(std::string_view text) {
  std::string upper_text = upper(text);
  auto parts = split_plus(upper_text);
  // A single part means the text has no '+', and so no modifier: a bare key is rejected.
  if (parts.size() < 2) return std::nullopt;
  KeyCombo combo{.key_code = key_code_of(trimmed(parts.back()))};
  if (combo.key_code < 0) return std::nullopt;
  parts.pop_back();
  for (std::string_view part : parts) {
    int modifier = modifier_of(trimmed(part));
    if (modifier == 0) return std::nullopt;
    combo.modifiers |= modifier;
  }
  return combo;
}

// Reverse lookup by code. The table's names are upper case, so only SPACE and TAB are re-cased for
// display; letters, digits and F-keys come back as stored.
std::string_view key_name(int key_code) {
  auto found = std::ranges::find(key_table, key_code, &KeyEntry::code);
  if (found == key_table.end()) return "?";
  if (found->name == "SPACE") return "Space";
  if (found->name == "TAB") return "Tab";
  return found->name;
}

// The order is fixed by this list, not by the bit values. For example,
// shift_modifier|control_modifier with "T" gives "Control+Shift+T".
std::string recorder_binding(int modifiers, std::string_view key) {
  static constexpr std::pair<int, std::string_view> order[] = {
      {control_modifier, "Control"}, {option_modifier, "Option"}, {shift_modifier, "Shift"}, {command_modifier, "Command"}};
  std::string binding;
  for (const auto& [mask, name] : order) {
    if (!(modifiers & mask)) continue;
    binding.append(name).append("+");
  }
  // Reached only when no modifier is held: the key alone, such as "T", or "" for an empty key.
  if (binding.empty()) return std::string(key);
  return binding.append(key);
}

}  // namespace quilo
