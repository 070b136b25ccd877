// SPDX-License-Identifier: MIT
// What a capture is for, as the overlay's mode bar offers it.
#pragma once

#include <array>
#include <string_view>

namespace quilo {

// In the order of the mode bar's buttons.
enum class CaptureMode { select, scroll, record, text };

inline constexpr std::array<CaptureMode, 4> capture_modes{CaptureMode::select, CaptureMode::scroll,
                                                          CaptureMode::record, CaptureMode::text};

// The mode's place on the bar, 0 to 3.
constexpr int mode_index(CaptureMode mode) { return static_cast<int>(mode); }

// The title of its button: "区域截图", "滚动长图", "区域录屏", "取出文字".
constexpr std::string_view capture_mode_title(CaptureMode mode) {
  switch (mode) {
    case CaptureMode::select: return "区域截图";
    case CaptureMode::scroll: return "滚动长图";
    case CaptureMode::record: return "区域录屏";
    case CaptureMode::text: return "取出文字";
  }
  return {};
}

}  // namespace quilo
