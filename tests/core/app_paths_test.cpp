// SPDX-License-Identifier: MIT
#include "core/app_paths.h"

#include <gtest/gtest.h>

namespace quilo {
namespace {

using Value = std::optional<std::string_view>;

// Each case gives the XDG data-home value, the home value and the folder expected. An absolute XDG
// value wins, and a trailing slash on it is dropped. An absent, empty or relative XDG value falls
// back to home's .local/share. Home may be absent when the XDG value is usable.
TEST(AppPaths, PrefersAbsoluteXdgDataHomeThenHome) {
  struct Case {
    Value xdg, home;
    std::string_view folder;
  };
  for (auto c : {
           Case{"/data", "/home/ann", "/data/local.quilo.desktop"},
           Case{"/data/", "/home/ann", "/data/local.quilo.desktop"},
           Case{std::nullopt, "/home/ann", "/home/ann/.local/share/local.quilo.desktop"},
           Case{"", "/home/ann", "/home/ann/.local/share/local.quilo.desktop"},
           Case{"relative/data", "/home/ann", "/home/ann/.local/share/local.quilo.desktop"},
           Case{"/data", std::nullopt, "/data/local.quilo.desktop"},
       }) {
    auto folder = app_data_folder(c.xdg, c.home);
    // ASSERT returns from the whole test on the first failing case, so the dereference below never
    // runs on an error.
    ASSERT_TRUE(folder) << c.folder;
    EXPECT_EQ(*folder, std::filesystem::path(c.folder)) << c.folder;
  }
}

// Both values absent, both empty, or both relative all fail with the same error code.
TEST(AppPaths, FailsWhenNeitherNamesAFolder) {
  struct Case {
    Value xdg, home;
  };
  for (auto c : {Case{std::nullopt, std::nullopt}, Case{"", ""}, Case{"data", "home/ann"}}) {
    auto folder = app_data_folder(c.xdg, c.home);
    ASSERT_FALSE(folder);
    EXPECT_EQ(folder.error().code, "no_data_folder");
  }
}

}  // namespace
}  // namespace quilo
