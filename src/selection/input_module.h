// SPDX-License-Identifier: MIT
// The input module: the three global shortcuts with their stored bindings,
// what a press of each does, the selected text and the clipboard on their
// way to the translation panel. Main thread only.
#pragma once

#include <optional>
#include <string>

#include "core/event_sink.h"
#include "core/json.h"
#include "diagnostics/last_error.h"
#include "selection/desktop_input.h"
#include "selection/shortcut_slots.h"
#include "storage/selection_shortcut.h"
#include "storage/store.h"

namespace quilo {

struct InputServices {
  DesktopInput desktop;
  PanelFocus& panel;
  Store& store;
  EventSink& events;
  LastError& last_error;
};

class InputModule final : public SelectionShortcut {
 public:
  // Every reference in `services` must outlive the module. Presses of the
  // desktop's hot keys reach it from now on.
  explicit InputModule(InputServices services);

  // The selection shortcut of the preferences: bound, never stored here.
  Result<void> bind(std::string_view shortcut) override;

  // Binds `text` to the capture or clipboard slot and stores it; on a failed
  // write the old binding is bound again and the write error returned.
  Result<void> set_stored(ShortcutSlot slot, std::string_view text);
  // The stored binding of the capture or clipboard slot, or its default
  // ("Alt+Shift+S", "Alt+Shift+V") when nothing readable is stored.
  std::string stored_binding(ShortcutSlot slot);
  // Start-up: binds the stored capture and clipboard shortcuts; a binding
  // that cannot be had leaves its slot unbound.
  void bind_stored_shortcuts();
  bool bound(ShortcutSlot slot) const { return slots_.combo(slot).has_value(); }

  // The recorder of the window labelled `window`: presses of our own hot
  // keys are shown to it as strokes while it has focus. "window_error".
  Result<void> start_recording(std::string window);
  void stop_recording();

  // {"text": …} for the selection of the program the user works in, or
  // "permission_denied" / "no_selection".
  Result<Json> read_selection();
  // An error is kept as the last error; then, when there is a panel, it is
  // brought forward with focus and every window gets the "selection" event:
  // {"Ok": {"text": …}} or {"Err": code}.
  void deliver_text(const Result<Json>& result);
  // The selection shortcut's action: read_selection, then deliver_text.
  void deliver_selection();
  // The clipboard shortcut's action: the clipboard's text delivered, or
  // "empty_clipboard".
  void show_clipboard_text();
  // Puts `text` on the clipboard: "invalid_input" for text holding a NUL,
  // "clipboard_error" when it could not be put there (an empty text too).
  Result<void> copy_text(std::string_view text);

 private:
  void pressed(int id);
  void send_stroke(std::string binding, bool release);

  InputServices services_;
  ShortcutSlots slots_;
  std::optional<std::string> recording_window_;
};

}  // namespace quilo
