// SPDX-License-Identifier: MIT
// The capture commands wired as the application wires them, with the real
// selection overlay and the real text reader, for tests on a display.
// Include before Xlib: its None and Status macros break the command side's headers.
#pragma once

#include <memory>

// clang-format off
#include "devserver/event_stream.h"
#include "main/runtime.h"
// clang-format on
#include "linux/editor_backdrops.h"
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
  native::EditorBackdrops backdrops;
  native::GtkCaptureDesktop desktop{backdrops};
  std::unique_ptr<Runtime> runtime;
};

}  // namespace quilo::test
