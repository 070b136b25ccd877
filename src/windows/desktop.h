// SPDX-License-Identifier: MIT
// What the window, panel and permission commands need from the desktop. The
// desktop application lends the GTK/X11 implementation; the development host,
// which has no display, lends HeadlessDesktop. Main thread only.
#pragma once

#include <string>
#include <string_view>

#include "core/result.h"
#include "release/address_opener.h"

namespace quilo {

// A web-view window the command side may create.
struct WindowSpec {
  std::string label;  // "preferences"
  std::string title;
  int width = 0, height = 0;          // inner size
  int min_width = 0, min_height = 0;  // inner minimum
  std::string page;                   // "index.html?preferences=general"
};

class Desktop : public AddressOpener {
 public:
  // Whether a window of that label is open.
  virtual bool has_window(std::string_view label) = 0;
  // Shows the window and gives it keyboard focus; "window_error" when there
  // is no such window.
  virtual Result<void> focus_window(std::string_view label) = 0;
  // Creates and shows the window with its page; "window_error" on failure.
  virtual Result<void> create_window(const WindowSpec& spec) = 0;

  // Shows the floating panel (created on first use). With focus it takes
  // the keyboard and the page gets it; without, the program the user works
  // in keeps the keyboard.
  virtual void show_panel(bool focus) = 0;
  // Starts moving the floating panel with the pointer when the primary
  // button that pressed its header is still held; otherwise nothing.
  virtual void drag_panel() = 0;
  // Fits the floating panel to a content height (fit_panel_height).
  virtual void fit_panel(double height) = 0;
  // While pinned, clicks elsewhere leave the panel shown.
  virtual void pin_panel(bool pinned) = 0;

  // The accessibility bus answers and the desktop's accessibility is on:
  // selected text can be read from other programs.
  virtual bool accessibility_enabled() = 0;
  // The screen's contents can be read (a capture would succeed).
  virtual bool screen_capturable() = 0;
  // The program's display is XWayland in a Wayland session: grabbed keys
  // reach it only while an X program has the focus, and a screen read sees
  // only X programs' windows.
  virtual bool through_xwayland() = 0;
  // Opens the desktop's settings on the page nearest to the screen-capture
  // or the accessibility permission. Best effort: the view explains the
  // permission either way, so a desktop without such a page is no error.
  virtual void open_privacy_settings(bool screen) = 0;
  // Switches the desktop's accessibility on, so that other programs show
  // their text to us: what granting the accessibility permission means on
  // this desktop. "accessibility_unavailable" when it cannot be switched.
  virtual Result<void> switch_accessibility_on() = 0;
  // Starts dragging the program's file (its desktop entry, else its
  // executable) from the window `label`; false when no primary button is
  // held or there is nothing to drag from.
  virtual bool start_app_drag(std::string_view label) = 0;
  // Shows the program's file selected in the file manager; false when there
  // is no program file to show or nothing could show it.
  virtual bool reveal_app() = 0;
};

// The desktop without a display: no windows, no panel, no permissions.
class HeadlessDesktop final : public Desktop {
 public:
  bool has_window(std::string_view) override { return false; }
  Result<void> focus_window(std::string_view) override { return fail("window_error", "no display"); }
  Result<void> create_window(const WindowSpec&) override { return fail("window_error", "no display"); }
  void show_panel(bool) override {}
  void drag_panel() override {}
  void fit_panel(double) override {}
  void pin_panel(bool) override {}
  bool accessibility_enabled() override { return false; }
  bool screen_capturable() override { return false; }
  bool through_xwayland() override { return false; }
  void open_privacy_settings(bool) override {}
  Result<void> switch_accessibility_on() override { return fail("accessibility_unavailable", "no display"); }
  bool start_app_drag(std::string_view) override { return false; }
  bool reveal_app() override { return false; }
  Result<void> open_address(const std::string&) override { return fail("window_error", "no display"); }
};

}  // namespace quilo
