// SPDX-License-Identifier: MIT
// The window of a translation that takes a while: a busy indicator labelled
// "正在使用本机翻译…" and the button "取消", centred, kept in front, with
// no close, minimise or resize control (cancelling is the way out).
#pragma once

#include <functional>

namespace quilo::companion {

// Opens the window when a display is at hand and answers true; answers
// false and shows nothing without one. `on_cancel` runs on the main loop when
// the user presses "取消". The window lives until the process ends.
bool show_progress_window(std::function<void()> on_cancel);

}  // namespace quilo::companion
