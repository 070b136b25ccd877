// SPDX-License-Identifier: MIT
// The shortcut recorder: while a shortcut field of the preferences window
// has focus, the key strokes of that window are read before its web view
// sees them and reported as recorder text ("Control+Shift+", "Option+S").
// Main thread only.
#pragma once

#include <gtk/gtk.h>

#include "selection/desktop_input.h"

namespace quilo::native {

class GtkKeyRecorder final : public ShortcutRecorder {
 public:
  GtkKeyRecorder() = default;
  ~GtkKeyRecorder() override { stop(); }
  GtkKeyRecorder(const GtkKeyRecorder&) = delete;
  GtkKeyRecorder& operator=(const GtkKeyRecorder&) = delete;

  // The window is found by its role, which the shell sets to its label.
  Result<void> record_in(std::string_view window,
                         std::function<void(std::string binding, bool release)> on_stroke) override;
  void stop() override;
  bool recording_focused() const override;

 private:
  static gboolean on_key(GtkWidget*, GdkEventKey* event, gpointer self);
  bool handle(const GdkEventKey& event);

  GtkWidget* window_ = nullptr;  // weak: cleared when the window goes
  gulong press_handler_ = 0, release_handler_ = 0;
  std::function<void(std::string, bool)> on_stroke_;
  guint16 held_key_ = 0;  // the last key pressed and not yet let go, to tell repeats
};

}  // namespace quilo::native
