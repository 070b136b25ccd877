// SPDX-License-Identifier: MIT
#include "selection/headless_input.h"

namespace quilo {

// An empty board reads as no text, matching the refusal of empty copies below.
std::optional<std::string> HeadlessInput::plain_text() {
  if (board_.empty()) return std::nullopt;
  return board_;
}

bool HeadlessInput::copy_plain_text(std::string_view text) {
  if (text.empty()) return false;
  board_ = text;
  return true;
}

}  // namespace quilo
