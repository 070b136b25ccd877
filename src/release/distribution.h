// SPDX-License-Identifier: MIT
// How this copy of the program was handed out and how it is updated; fixed
// when the program is built (the QUILO_* cache variables of the build).
#pragma once

#include <optional>
#include <string>

#include "core/json.h"

namespace quilo {

struct DistributionSettings {
  std::string distribution;  // "website"
  std::string update_mode;   // "manual", "in-app", "local" or "app-store"
  bool local_build = false;  // built on the user's own machine
  std::string version;       // the running program's semantic version
  std::string website;       // the project website, an https address
  std::string release_feed;  // the release notice's https address; empty when not set
  std::string release_page;  // opened when a notice has no download; empty when not set
};

// The settings this program was built with.
DistributionSettings built_distribution();

// The project website when `address` is a proper site address: scheme
// exactly "https", a host, no user name or password, path exactly "/", no
// query and no fragment. Nullopt otherwise.
std::optional<std::string> project_site(const std::string& address);

// True when `address` may be opened in the browser: https, a host, and no
// user name or password.
bool openable_https(const std::string& address);

// The page's view of the settings: {"distribution", "localBuild",
// "updateMode", "version", "websiteConfigured"}.
Json release_info(const DistributionSettings& settings);

}  // namespace quilo
