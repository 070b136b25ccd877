// SPDX-License-Identifier: MIT
// The actions of the status menu, as the status item offers them and the
// program performs them (quitting is the item's own business).
#pragma once

namespace quilo {

enum class MenuAction {
  show_panel,
  capture_region,
  open_preferences,
  translate_selection,
  translate_clipboard,
};

}  // namespace quilo
