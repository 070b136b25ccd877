// SPDX-License-Identifier: MIT
// The capture commands wired as the application wires them, with the real
// selection overlay and the real text reader, for tests on a display; and
// choosing a mode on the overlay's mode bar with the pointer.
// Include before Xlib: its None and Status macros break the command side's headers.
#pragma once

#include <memory>

// clang-format off
#include "devserver/event_stream.h"
#include "main/runtime.h"
// clang-format on
#include "capture/overlay_placement.h"
#include "e2e/x_keyboard.h"
#include "linux/gtk_capture_desktop.h"
#include "linux/gtk_main_queue.h"
#include "support/temp_dir.h"

namespace quilo::test {

struct NoTheme final : ThemeTarget {
  void apply_theme(Theme) override {}
};

// `text_reader` is the path of quilo-text-reader.
struct CaptureRuntime {
  explicit CaptureRuntime(const char* text_reader)
      : runtime(std::move(Runtime::start({.data_dir = dir.path(), .text_reader = text_reader},
                                         {.events = events, .main_queue = main_queue, .theme = theme,
                                          .capture = &desktop})
                              .value())) {}

  CaptureModule& capture() { return runtime->capture(); }

  TempDir dir;
  native::GtkMainQueue main_queue;
  EventStreams events;
  NoTheme theme;
  native::GtkCaptureDesktop desktop;
  std::unique_ptr<Runtime> runtime;
};

// Clicks the button of `mode` (3 is "取出文字") on the mode bar of the monitor at `screen`.
inline void click_mode_button(XKeyboard& pointer, Rect screen, int mode) {
  Rect bar = mode_bar_frame({screen.width, screen.height});
  Rect button = mode_button_frame(bar.width, mode);
  pointer.click(static_cast<int>(screen.x + bar.x + button.x + button.width / 2),
                static_cast<int>(screen.y + bar.y + button.y + button.height / 2));
}

}  // namespace quilo::test
