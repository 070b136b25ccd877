// SPDX-License-Identifier: MIT
// What the desktop lends the input module: global hot keys, the selected
// text of other programs, the clipboard and the shortcut recorder. The
// desktop application lends X11, AT-SPI and GTK; a host without a desktop
// lends the stand-ins of headless_input.h. Main thread only.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "core/result.h"
#include "selection/shortcut.h"

namespace quilo {

class HotKeys {
 public:
  virtual ~HotKeys() = default;
  // Claims `combo` for the whole desktop; each press then reaches the
  // listener with `id`. "shortcut_conflict" when another program holds it.
  virtual Result<void> grab(KeyCombo combo, int id) = 0;
  // Gives a claimed combination back; nothing when it is not ours.
  virtual void release(KeyCombo combo) = 0;
  // Where presses go from now on; set once, before the first grab.
  virtual void listen(std::function<void(int id)> on_press) = 0;
};

class SelectedText {
 public:
  virtual ~SelectedText() = default;
  // The text selected in the program the user works in, as that program
  // reports it. "permission_denied" when the desktop's accessibility cannot
  // be reached, "no_selection" when nothing is selected there.
  virtual Result<std::string> read() = 0;
};

class Clipboard {
 public:
  virtual ~Clipboard() = default;
  // The clipboard's plain text; nullopt when it holds none or it is empty.
  virtual std::optional<std::string> plain_text() = 0;
  // Replaces the clipboard's content with `text`; false when that failed.
  // An empty text is refused and leaves the clipboard as it was.
  virtual bool copy_plain_text(std::string_view text) = 0;
};

class ShortcutRecorder {
 public:
  virtual ~ShortcutRecorder() = default;
  // Starts recording key strokes in the window labelled `window`, replacing
  // an older recording; "window_error" when that window has nothing to
  // record in. Each stroke reaches `on_stroke` as the recorder's text and
  // whether a modifier was let go.
  virtual Result<void> record_in(std::string_view window,
                                 std::function<void(std::string binding, bool release)> on_stroke) = 0;
  // Stops recording; nothing when none runs.
  virtual void stop() = 0;
  // The window being recorded in has keyboard focus.
  virtual bool recording_focused() const = 0;
};

// The translation panel as the input module needs it.
class PanelFocus {
 public:
  virtual ~PanelFocus() = default;
  // There is a panel to deliver text to.
  virtual bool has_panel() const = 0;
  // Shows the panel and gives it keyboard focus.
  virtual Result<void> focus_panel() = 0;
};

struct DesktopInput {
  HotKeys& hot_keys;
  SelectedText& selection;
  Clipboard& clipboard;
  ShortcutRecorder& recorder;
};

}  // namespace quilo
