// SPDX-License-Identifier: MIT
#include "native/linux/theme_choice.h"

#include <gtest/gtest.h>

namespace quilo::native {
namespace {

// An explicit theme always sets prefer_dark, and under light it also names the session theme
// without its "-dark" or ":dark" suffix, unless stripping would leave nothing; follow_system sets
// nothing unless the desktop states a scheme.
TEST(ThemeChoice, SettingsForEachChoiceAndDesktop) {
  using D = DesktopScheme;
  struct Case {
    Theme theme;
    std::optional<D> desktop;
    std::string_view session_theme;
    std::optional<bool> prefer_dark;
    std::optional<std::string> theme_name;
  };
  for (const auto& c : {
           Case{Theme::dark, std::nullopt, "Adwaita", true, std::nullopt},
           Case{Theme::dark, D::prefer_light, "Adwaita", true, std::nullopt},
           Case{Theme::light, std::nullopt, "Adwaita", false, std::nullopt},
           Case{Theme::light, D::prefer_dark, "Adwaita-dark", false, "Adwaita"},
           Case{Theme::light, std::nullopt, "Yaru:dark", false, "Yaru"},
           Case{Theme::light, std::nullopt, "-dark", false, std::nullopt},
           Case{Theme::follow_system, std::nullopt, "Adwaita-dark", std::nullopt, std::nullopt},
           Case{Theme::follow_system, D::no_preference, "Adwaita", std::nullopt, std::nullopt},
           Case{Theme::follow_system, D::prefer_dark, "Adwaita", true, std::nullopt},
           Case{Theme::follow_system, D::prefer_light, "Adwaita-dark", false, "Adwaita"},
       }) {
    auto settings = gtk_theme_settings(c.theme, c.desktop, c.session_theme);
    SCOPED_TRACE(::testing::Message() << int(c.theme) << " on " << c.session_theme);
    EXPECT_EQ(settings.prefer_dark, c.prefer_dark);
    EXPECT_EQ(settings.theme_name, c.theme_name);
  }
}

// Portal color-scheme values 0, 1 and 2 map to no preference, dark and light; any other value
// gives nullopt.
TEST(ThemeChoice, ReadsThePortalsValues) {
  EXPECT_EQ(desktop_scheme(0), DesktopScheme::no_preference);
  EXPECT_EQ(desktop_scheme(1), DesktopScheme::prefer_dark);
  EXPECT_EQ(desktop_scheme(2), DesktopScheme::prefer_light);
  EXPECT_EQ(desktop_scheme(3), std::nullopt);
}

}  // namespace
}  // namespace quilo::native
