// SPDX-License-Identifier: MIT
// The release check: reads the release feed's notice and tells whether it
// names a version newer than the running program. No state between checks.
#pragma once

#include <optional>
#include <stop_token>
#include <string>

#include "core/http_client.h"
#include "core/json.h"
#include "core/result.h"
#include "release/distribution.h"

namespace quilo {

struct UpdateNotice {
  std::string version;          // a semantic version
  std::optional<std::string> url;  // the package of that version
  std::string priority = "normal";  // "normal", "important" or "required"
};

// The notice as the page sees it: {"version", "priority"}, never the url.
Json notice_for_page(const UpdateNotice& notice);

// The notice when the feed names a version newer than `settings.version`,
// nullopt when the program is current. "update_feed_unconfigured" without
// a feed (nothing is sent); "update_check_failed" for a transport failure,
// a status outside 200-299, a body over 4096 bytes or a notice that does not
// parse.
Result<std::optional<UpdateNotice>> fetch_update(const HttpClient& http, const DistributionSettings& settings,
                                                 std::stop_token stop = {});

}  // namespace quilo
