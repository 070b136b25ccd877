// SPDX-License-Identifier: MIT
#include "theme_choice.h"

namespace quilo::native {

namespace {

// Strips one trailing -dark or :dark, so Adwaita-dark gives Adwaita. The strict size check makes a
// bare "-dark" give nullopt rather than an empty name.
std::optional<std::string> light_sibling(std::string_view theme) {
  for (std::string_view suffix : {"-dark", ":dark"}) {
    if (theme.size() > suffix.size() && theme.ends_with(suffix)) {
      return std::string(theme.substr(0, theme.size() - suffix.size()));
    }
  }
  return std::nullopt;
}

}  // namespace

GtkThemeSettings gtk_theme_settings(Theme theme, std::optional<DesktopScheme> desktop, std::string_view session_theme) {
  if (theme == Theme::follow_system) {
    // A known desktop preference turns follow_system into dark or light. no_preference or an
    // absent portal falls through to empty settings, leaving both values to the session.
    if (desktop == DesktopScheme::prefer_dark) theme = Theme::dark;
    if (desktop == DesktopScheme::prefer_light) theme = Theme::light;
  }
  switch (theme) {
    case Theme::dark:
      return {.prefer_dark = true};
    case Theme::light:
      // A light choice on a theme that is not a dark variant leaves theme_name unset, so the
      // session's theme stays.
      return {.prefer_dark = false, .theme_name = light_sibling(session_theme)};
    case Theme::follow_system:
      break;
  }
  return {};
}

std::optional<DesktopScheme> desktop_scheme(unsigned value) {
  switch (value) {
    case 0:
      return DesktopScheme::no_preference;
    case 1:
      return DesktopScheme::prefer_dark;
    case 2:
      return DesktopScheme::prefer_light;
  }
  return std::nullopt;
}

}  // namespace quilo::native
