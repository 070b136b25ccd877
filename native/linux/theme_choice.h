// SPDX-License-Identifier: MIT
// What GTK is told for an appearance. WebKit takes the page's
// prefers-color-scheme from the same GTK settings, so windows and pages
// always agree. Pure.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "storage/appearance.h"

namespace quilo::native {

// The desktop's colour-scheme preference (the settings portal's
// "org.freedesktop.appearance" "color-scheme": 0, 1 or 2).
enum class DesktopScheme { no_preference, prefer_dark, prefer_light };

struct GtkThemeSettings {
  // gtk-application-prefer-dark-theme; nullopt = the session's own value.
  std::optional<bool> prefer_dark;
  // gtk-theme-name; nullopt = the session's own value.
  std::optional<std::string> theme_name;
};

// The settings for `theme`. `desktop` is what the desktop prefers (nullopt
// when no portal says); `session_theme` the session's theme name. A light
// choice on a dark theme variant ("Adwaita-dark", "Foo:dark") moves to its
// light sibling, since GTK and WebKit both read such names as dark.
GtkThemeSettings gtk_theme_settings(Theme theme, std::optional<DesktopScheme> desktop, std::string_view session_theme);

// The DesktopScheme of a portal value; nullopt for one it does not define.
std::optional<DesktopScheme> desktop_scheme(unsigned value);

}  // namespace quilo::native
