// SPDX-License-Identifier: MIT
#include "release/distribution.h"

#include <curl/curl.h>

#include <memory>

namespace quilo {

namespace {

struct UrlFree {
  void operator()(CURLU* url) const { curl_url_cleanup(url); }
};

// The parts of an address as curl's URL parser reads them; a part that is
// absent is nullopt.
class ParsedUrl {
 public:
  static std::optional<ParsedUrl> parse(const std::string& address) {
    ParsedUrl parsed;
    parsed.url_.reset(curl_url());
    if (!parsed.url_) return std::nullopt;
    // Only absolute addresses with their own scheme; no guessing.
    if (curl_url_set(parsed.url_.get(), CURLUPART_URL, address.c_str(), CURLU_NON_SUPPORT_SCHEME) != CURLUE_OK) {
      return std::nullopt;
    }
    return parsed;
  }

  std::optional<std::string> part(CURLUPart which) const {
    char* text = nullptr;
    if (curl_url_get(url_.get(), which, &text, 0) != CURLUE_OK || !text) return std::nullopt;
    std::string value(text);
    curl_free(text);
    return value;
  }

 private:
  std::unique_ptr<CURLU, UrlFree> url_;
};

// https with a host and no credentials: the part both rules share.
bool secure_with_host(const ParsedUrl& url) {
  auto host = url.part(CURLUPART_HOST);
  return url.part(CURLUPART_SCHEME) == "https" && host && !host->empty() && !url.part(CURLUPART_USER) &&
         !url.part(CURLUPART_PASSWORD);
}

}  // namespace

DistributionSettings built_distribution() {
  return {.distribution = QUILO_DISTRIBUTION,
          .update_mode = QUILO_UPDATE_MODE,
          .local_build = QUILO_LOCAL_BUILD != 0,
          .version = QUILO_VERSION,
          .website = QUILO_PROJECT_WEBSITE,
          .release_feed = QUILO_RELEASE_FEED,
          .release_page = QUILO_RELEASE_PAGE};
}

std::optional<std::string> project_site(const std::string& address) {
  auto url = ParsedUrl::parse(address);
  if (!url || !secure_with_host(*url) || url->part(CURLUPART_PATH) != "/" || url->part(CURLUPART_QUERY) || url->part(CURLUPART_FRAGMENT)) {
    return std::nullopt;
  }
  return address;
}

bool openable_https(const std::string& address) {
  auto url = ParsedUrl::parse(address);
  return url && secure_with_host(*url);
}

Json release_info(const DistributionSettings& settings) {
  return Json{{"distribution", settings.distribution},
              {"localBuild", settings.local_build},
              {"updateMode", settings.update_mode},
              {"version", settings.version},
              {"websiteConfigured", project_site(settings.website).has_value()}};
}

}  // namespace quilo
