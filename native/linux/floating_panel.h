// SPDX-License-Identifier: MIT
// The floating panel that carries the page of the window "main": above other
// windows, on every workspace, out of the taskbar, shown without taking the
// keyboard from the program the user works in unless asked to. Main thread.
#pragma once

#include <gtk/gtk.h>

#include <functional>

#include "gobject_ptr.h"
#include "web_window.h"

namespace quilo::native {

class FloatingPanel {
 public:
  // `on_closed` runs after the panel's window was closed and its page went
  // back to the host.
  explicit FloatingPanel(std::function<void()> on_closed) : on_closed_(std::move(on_closed)) {}
  ~FloatingPanel();
  FloatingPanel(const FloatingPanel&) = delete;
  FloatingPanel& operator=(const FloatingPanel&) = delete;

  // Remembers `host` (which must outlive the panel) as the window whose page
  // the panel carries; false when it holds no page.
  bool register_host(WebWindow& host);

  // Shows the panel, creating it on first use. With focus it takes the
  // keyboard and the page gets it; without, it only comes to the front.
  void show(bool focus);
  // Lets the window manager move the panel with the pointer while the
  // primary button that pressed the header is held.
  void begin_drag();
  // Fits the panel's height to its content (fit_panel_height).
  void fit_height(double height);
  void pin(bool pinned) { pinned_ = pinned; }
  // A button press somewhere on the screen at root coordinates x, y: hides
  // the panel when it is outside it and the panel is not pinned.
  void press_at(int x, int y);

  // The panel's window, or null when it does not exist.
  GtkWindow* window() const { return panel_ ? GTK_WINDOW(panel_.get()) : nullptr; }
  bool visible() const { return panel_ && gtk_widget_get_visible(panel_.get()); }

 private:
  void create();
  void close();

  WebWindow* host_ = nullptr;
  GObjectPtr<GtkWidget> panel_;  // our reference; destroyed when the panel closes
  bool pinned_ = false;
  std::function<void()> on_closed_;
};

}  // namespace quilo::native
