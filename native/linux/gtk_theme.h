// SPDX-License-Identifier: MIT
// The appearance of every window and page, through GTK's settings. To
// follow the system it watches the desktop's colour-scheme preference on
// the settings portal, when the session has one.
#pragma once

#include <gio/gio.h>

#include <optional>

#include "gobject_ptr.h"
#include "gtk_main_queue.h"
#include "storage/appearance.h"
#include "theme_choice.h"

namespace quilo::native {

class GtkTheme final : public ThemeTarget {
 public:
  // Starts watching the portal; `main_queue` must outlive the theme.
  explicit GtkTheme(GtkMainQueue& main_queue);
  ~GtkTheme() override;
  GtkTheme(const GtkTheme&) = delete;
  GtkTheme& operator=(const GtkTheme&) = delete;

  // Takes effect at once on the main thread; from another thread, soon after.
  void apply_theme(Theme theme) override;

 private:
  void watch_portal(GDBusConnection* bus);
  void desktop_changed(GVariant* value);
  void apply();

  GtkMainQueue& main_queue_;
  Theme chosen_ = Theme::follow_system;
  std::optional<DesktopScheme> desktop_;
  GObjectPtr<GCancellable> cancel_;
  GObjectPtr<GDBusConnection> bus_;
  guint subscription_ = 0;
};

}  // namespace quilo::native
