// SPDX-License-Identifier: MIT
// The release commands: release_info, open_project_site, check_update.
#pragma once

#include "core/http_client.h"
#include "dispatch/dispatcher.h"
#include "release/address_opener.h"
#include "release/distribution.h"

namespace quilo {

// What the commands work with; the references must outlive the dispatcher.
struct ReleaseServices {
  DistributionSettings settings;
  const HttpClient& http;
  AddressOpener& opener;
};

void bind_release_commands(Dispatcher& dispatcher, ReleaseServices services);

// Opens an https address (https, a host, no credentials) in the browser;
// "missing_url" when the address is not one or the desktop refuses it.
Result<void> open_https(AddressOpener& opener, const std::string& address);

}  // namespace quilo
