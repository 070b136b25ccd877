// SPDX-License-Identifier: MIT
// The shell's side for runs without windows (benchmarks, fuzzing): events
// reach nobody and there is nothing to repaint.
#pragma once

#include "core/event_sink.h"
#include "storage/appearance.h"

namespace quilo {

struct SilentShell final : EventSink, ThemeTarget {
  Result<void> emit_to(std::string_view, std::string_view, const Json&) override { return {}; }
  Result<void> emit_all(std::string_view, const Json&) override { return {}; }
  void apply_theme(Theme) override {}
};

}  // namespace quilo
