// SPDX-License-Identifier: MIT
// The program's item in the desktop's status area (a StatusNotifierItem)
// with its menu. Without a tray host the item is simply not shown: the
// program runs on, and the menu's actions stay reachable through
// menu_action. Main thread.
#pragma once

#include <cstdint>
#include <span>

namespace quilo::native {

// Creates the item once, with the icon `png` painted as a white silhouette
// and the menu whose numbered items call `on_action(number)`; the quit item
// ends the event loop. Later calls do nothing.
void install_status_item(std::span<const std::uint8_t> png, void (*on_action)(int));

}  // namespace quilo::native
