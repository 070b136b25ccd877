// SPDX-License-Identifier: MIT
#include "release/distribution.h"

#include "core/web_url.h"

namespace quilo {

DistributionSettings built_distribution() {
  // Every value comes from build macros; any nonzero QUILO_LOCAL_BUILD counts as a local build.
  return {.distribution = QUILO_DISTRIBUTION,
          .update_mode = QUILO_UPDATE_MODE,
          .local_build = QUILO_LOCAL_BUILD != 0,
          .version = QUILO_VERSION,
          .website = QUILO_PROJECT_WEBSITE,
          .release_feed = QUILO_RELEASE_FEED,
          .release_page = QUILO_RELEASE_PAGE};
}

std::optional<std::string> project_site(const std::string& address) {
  auto url = read_web_url(address, WebSchemes::https);
  // The root path alone is accepted, so an address such as ".../docs" or one with a query is
  // refused.
  if (!url || url->path != "/" || url->query || url->fragment) return std::nullopt;
  // The address is returned as written, not rebuilt from its parts.
  return address;
}

bool openable_https(const std::string& address) { return read_web_url(address, WebSchemes::https).has_value(); }

Json release_info(const DistributionSettings& settings) {
  return Json{{"distribution", settings.distribution},
              {"localBuild", settings.local_build},
              {"updateMode", settings.update_mode},
              {"version", settings.version},
              {"websiteConfigured", project_site(settings.website).has_value()}};
}

}  // namespace quilo
