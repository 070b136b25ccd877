// SPDX-License-Identifier: MIT
#include "selection/input_module.h"

#include "core/unicode_text.h"
#include "selection/hypertext.h"
#include "storage/settings_keys.h"

namespace quilo {

namespace {

struct StoredSlot {
  std::string_view key;
  std::string_view fallback;
};

StoredSlot stored_slot(ShortcutSlot slot) {
  return slot == ShortcutSlot::capture ? StoredSlot{settings_key::capture_shortcut, "Alt+Shift+S"}
                                       : StoredSlot{settings_key::clipboard_shortcut, "Alt+Shift+V"};
}

bool has_nul(std::string_view text) { return text.find('\0') != std::string_view::npos; }

}  // namespace

InputModule::InputModule(InputServices services) : services_(services), slots_(services.desktop.hot_keys) {
  services_.desktop.hot_keys.listen([this](int id) { pressed(id); });
}

Result<void> InputModule::bind(std::string_view shortcut) {
  if (has_nul(shortcut)) return fail("invalid_shortcut");
  return slots_.bind(ShortcutSlot::selection, shortcut);
}

std::string InputModule::stored_binding(ShortcutSlot slot) {
  auto [key, fallback] = stored_slot(slot);
  auto stored = services_.store.read(key);
  return stored && *stored ? **stored : std::string(fallback);
}

Result<void> InputModule::set_stored(ShortcutSlot slot, std::string_view text) {
  if (has_nul(text)) return fail("invalid_shortcut");
  std::string previous = stored_binding(slot);
  TRY(slots_.bind(slot, text));
  if (auto written = services_.store.write(stored_slot(slot).key, text); !written) {
    // The old binding was ours a moment ago; should it be refused now, the
    // slot keeps the new one and `permissions` still tells the truth.
    (void)slots_.bind(slot, previous);
    return written;
  }
  return {};
}

void InputModule::bind_stored_shortcuts() {
  for (ShortcutSlot slot : {ShortcutSlot::capture, ShortcutSlot::clipboard}) {
    // A binding taken by another program must not stop start-up; the slot stays unbound.
    (void)slots_.bind(slot, stored_binding(slot));
  }
}

Result<void> InputModule::start_recording(std::string window) {
  TRY(services_.desktop.recorder.record_in(
      window, [this](std::string binding, bool release) { send_stroke(std::move(binding), release); }));
  recording_window_ = std::move(window);
  return {};
}

void InputModule::stop_recording() {
  services_.desktop.recorder.stop();
  recording_window_.reset();
}

void InputModule::send_stroke(std::string binding, bool release) {
  if (!recording_window_) return;
  // Fire-and-forget: a window closed meanwhile just misses the stroke.
  services_.events.notify(*recording_window_, "shortcut-recorder-key", Json{{"binding", std::move(binding)}, {"release", release}});
}

void InputModule::pressed(int id) {
  auto slot = slots_.slot_of(id);
  if (!slot) return;  // a selection key replaced since
  if (services_.desktop.recorder.recording_focused()) {
    // A grabbed combination never reaches the window being recorded in, so
    // the recorder is shown the press here instead of acting on it.
    KeyCombo combo = *slots_.combo(*slot);
    return send_stroke(recorder_binding(combo.modifiers, key_name(combo.key_code)), false);
  }
  switch (*slot) {
    case ShortcutSlot::selection:
      return deliver_selection();
    case ShortcutSlot::capture:
      // Fire-and-forget: without the panel there is nobody to start a capture.
      services_.events.notify("main", "capture-shortcut");
      return;
    case ShortcutSlot::clipboard:
      return show_clipboard_text();
  }
}

Result<Json> InputModule::read_selection() {
  std::string text = TRY(services_.desktop.selection.read());
  if (!holds_visible_text(text)) return fail("no_selection");
  return Json{{"text", std::move(text)}};
}

void InputModule::deliver_text(const Result<Json>& result) {
  if (!result) services_.last_error.record(result.error().code);
  PanelFocus& panel = services_.panel;
  if (!panel.has_panel()) return;
  // The text still goes to the page when the panel could not take focus.
  (void)panel.focus_panel();
  services_.events.notify_all("selection", result ? Json{{"Ok", *result}} : Json{{"Err", result.error().code}});
}

void InputModule::deliver_selection() { deliver_text(read_selection()); }

void InputModule::show_clipboard_text() {
  auto text = services_.desktop.clipboard.plain_text();
  if (!text || is_blank(*text)) return deliver_text(fail("empty_clipboard"));
  deliver_text(Json{{"text", std::move(*text)}});
}

Result<void> InputModule::copy_text(std::string_view text) {
  if (has_nul(text)) return fail("invalid_input");
  if (!services_.desktop.clipboard.copy_plain_text(text)) return fail("clipboard_error");
  return {};
}

}  // namespace quilo
