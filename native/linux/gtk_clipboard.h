// SPDX-License-Identifier: MIT
// The desktop's clipboard (the CLIPBOARD selection) through GTK. Main thread
// only: reading waits for the owner's answer in a nested main loop.
#pragma once

#include "selection/desktop_input.h"

namespace quilo::native {

class GtkClipboard final : public Clipboard {
 public:
  std::optional<std::string> plain_text() override;
  bool copy_plain_text(std::string_view text) override;
};

}  // namespace quilo::native
