// SPDX-License-Identifier: MIT
// The program's three global shortcuts: which combination each slot holds,
// the rules between them, and which slot a press belongs to. Main thread only.
#pragma once

#include <array>
#include <optional>
#include <string_view>

#include "core/result.h"
#include "selection/desktop_input.h"
#include "selection/shortcut.h"

namespace quilo {

enum class ShortcutSlot { selection = 0, capture = 1, clipboard = 2 };

class ShortcutSlots {
 public:
  // `hot_keys` must outlive the slots.
  explicit ShortcutSlots(HotKeys& hot_keys) : hot_keys_(hot_keys) {}
  ShortcutSlots(const ShortcutSlots&) = delete;
  ShortcutSlots& operator=(const ShortcutSlots&) = delete;

  // Binds `text` to `slot`, replacing its combination. An empty text clears
  // the slot. The slot's own combination again changes nothing.
  // "invalid_shortcut" for text that does not parse; "shortcut_conflict"
  // when another slot holds the combination or the desktop refused it. On
  // failure the slot keeps what it had.
  Result<void> bind(ShortcutSlot slot, std::string_view text);

  // The combination `slot` holds, or nullopt when it is unbound.
  std::optional<KeyCombo> combo(ShortcutSlot slot) const;

  // The slot a press reported with `id` belongs to; nullopt for a selection
  // key that has since been replaced.
  std::optional<ShortcutSlot> slot_of(int id) const;

 private:
  // The identifier a new grab of `slot` carries: fixed for capture and
  // clipboard, the next generation for the selection, so that a press of a
  // replaced selection key is known as stale.
  int next_id(ShortcutSlot slot) const;

  HotKeys& hot_keys_;
  std::array<std::optional<KeyCombo>, 3> combos_;
  int selection_generation_ = 0;
};

}  // namespace quilo
