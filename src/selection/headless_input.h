// SPDX-License-Identifier: MIT
// The input ports of a host without a desktop (the development host): the
// shortcut rules still apply but no key is ever pressed, nothing is selected
// anywhere, the clipboard is the host's own, there is no native window to
// record in.
#pragma once

#include "selection/desktop_input.h"

namespace quilo {

class HeadlessInput final : HotKeys, SelectedText, Clipboard, ShortcutRecorder {
 public:
  DesktopInput ports() { return {*this, *this, *this, *this}; }

 private:
  Result<void> grab(KeyCombo, int) override { return {}; }
  void release(KeyCombo) override {}
  void listen(std::function<void(int)>) override {}

  Result<std::string> read() override { return fail("no_selection", "no desktop to read a selection from"); }

  std::optional<std::string> plain_text() override;
  bool copy_plain_text(std::string_view text) override;

  Result<void> record_in(std::string_view, std::function<void(std::string, bool)>) override {
    return fail("window_error", "no native window to record in");
  }
  void stop() override {}
  bool recording_focused() const override { return false; }

  std::string board_;
};

}  // namespace quilo
