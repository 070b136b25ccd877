// SPDX-License-Identifier: MIT
// The selected text of other programs through AT-SPI 2: the desktop's
// accessibility tree as the selection walk sees it, with every request
// bounded by a quarter-second time-out. The program in front is the owner
// of the X input focus. Main thread only.
#pragma once

#include "core/clock.h"
#include "selection/desktop_input.h"
#include "selection/selection_walk.h"

namespace quilo::native {

class AtspiSelection final : public SelectedText, AccessibleDesktop {
 public:
  // `clock` must outlive the reader.
  explicit AtspiSelection(const Clock& clock) : clock_(clock) {}

  Result<std::string> read() override { return find_selection(*this, clock_); }

 private:
  bool reachable() override;
  std::optional<int> frontmost_process() override;
  std::unique_ptr<AccessibleElement> focused_element(int process) override;
  std::unique_ptr<AccessibleElement> focused_window(int process) override;

  const Clock& clock_;
};

}  // namespace quilo::native
