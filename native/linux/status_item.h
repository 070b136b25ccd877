// SPDX-License-Identifier: MIT
// The program's item in the desktop's status area (a StatusNotifierItem)
// with its menu. Without a tray host the item is simply not shown: the
// program runs on. Main thread.
#pragma once

#include <cstdint>
#include <functional>
#include <span>

#include "native/menu_action.h"

namespace quilo::native {

// Creates the item once, with the icon `png` painted as a white silhouette
// and the menu whose items call `on_action`; the quit item ends the event
// loop. Later calls do nothing.
void install_status_item(std::span<const std::uint8_t> png, std::function<void(MenuAction)> on_action);

}  // namespace quilo::native
