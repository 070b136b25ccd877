// SPDX-License-Identifier: MIT
#include "selection/shortcut_slots.h"

namespace quilo {

namespace {

// The fixed ids are negative, while selection ids are generations counted up from 1, so no
// selection id can equal either of them.
constexpr int capture_id = -1;
constexpr int clipboard_id = -2;

// The enum values 0–2 are the positions in combos_.
std::size_t index(ShortcutSlot slot) { return static_cast<std::size_t>(slot); }

}  // namespace

int ShortcutSlots::next_id(ShortcutSlot slot) const {
  switch (slot) {
    case ShortcutSlot::capture:
      return capture_id;
    case ShortcutSlot::clipboard:
      return clipboard_id;
    case ShortcutSlot::selection:
      break;
  }
  // The first selection grab carries 1, and each later successful selection bind carries one more
  // than the last.
  return selection_generation_ + 1;
}

Result<void> ShortcutSlots::bind(ShortcutSlot slot, std::string_view text) {
  auto& held = combos_[index(slot)];
  if (text.empty()) {
    if (held) hot_keys_.release(*held);
    held.reset();
    return {};
  }
  auto combo = parse_shortcut(text);
  if (!combo) return fail("invalid_shortcut", std::string(text));
  // Rebinding the combination the slot already holds neither grabs again nor advances the
  // generation.
  if (held == combo) return {};
  for (std::size_t other = 0; other < combos_.size(); ++other) {
    if (other != index(slot) && combos_[other] == combo) return fail("shortcut_conflict", "held by another slot");
  }
  int id = next_id(slot);
  TRY(hot_keys_.grab(*combo, id));
  // Released only after the new grab holds, so a refusal leaves the old key working.
  if (held) hot_keys_.release(*held);
  held = combo;
  // The generation moves only after the grab succeeds. Clearing the slot leaves it where it was,
  // and the next bind still gets a fresh id.
  if (slot == ShortcutSlot::selection) selection_generation_ = id;
  return {};
}

std::optional<KeyCombo> ShortcutSlots::combo(ShortcutSlot slot) const { return combos_[index(slot)]; }

std::optional<ShortcutSlot> ShortcutSlots::slot_of(int id) const {
  if (id == capture_id && combos_[index(ShortcutSlot::capture)]) return ShortcutSlot::capture;
  if (id == clipboard_id && combos_[index(ShortcutSlot::clipboard)]) return ShortcutSlot::clipboard;
  // Requiring id > 0 excludes the negative fixed ids, and 0 before any selection bind.
  if (id > 0 && id == selection_generation_ && combos_[index(ShortcutSlot::selection)]) return ShortcutSlot::selection;
  return std::nullopt;
}

}  // namespace quilo
