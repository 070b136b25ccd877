// SPDX-License-Identifier: MIT
// The selected text of other programs through AT-SPI 2: the desktop's
// accessibility tree as the selection search sees it, embedded objects
// followed through the hypertext interface, every request bounded by what
// is left of the read's quarter second. The program in front is the owner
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

  // The selection of the program in front. Nothing found while the
  // desktop's accessibility is switched off is "permission_denied": the
  // programs that build their tree only when it is on (browsers) may hold
  // the selection.
  Result<std::string> read() override;

 private:
  bool reachable() override;
  std::optional<int> frontmost_process() override;
  std::unique_ptr<AccessibleElement> focused_element(int process) override;
  std::unique_ptr<AccessibleElement> focused_window(int process) override;

  const Clock& clock_;
  const ReadDeadline* deadline_ = nullptr;  // the read under way
};

}  // namespace quilo::native
