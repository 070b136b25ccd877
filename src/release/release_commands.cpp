// SPDX-License-Identifier: MIT
#include "release/release_commands.h"

#include <memory>

#include "release/update_check.h"

namespace quilo {

Result<void> open_https(AddressOpener& opener, const std::string& address) {
  // The address is checked before the desktop is asked, and both failures share "missing_url"; a
  // refusal keeps the desktop's message.
  if (!openable_https(address)) return fail("missing_url");
  if (auto opened = opener.open_address(address); !opened) return fail("missing_url", opened.error().message);
  return {};
}

void bind_release_commands(Dispatcher& dispatcher, ReleaseServices services) {
  // The three handlers share one copy of the services, so the settings outlive this call.
  auto shared = std::make_shared<const ReleaseServices>(std::move(services));
  dispatcher.bind("release_info", [shared](const CommandCall&) -> Result<Reply> { return release_info(shared->settings); });
  dispatcher.bind("open_project_site", [shared](const CommandCall&) -> Result<Reply> {
    auto site = project_site(shared->settings.website);
    // A website that is not a proper site address fails before the opener is reached.
    if (!site) return fail("missing_url");
    TRY(open_https(shared->opener, *site));
    return Json();
  });
  dispatcher.bind("check_update", [shared](const CommandCall&) -> Result<Reply> {
    auto notice = TRY(fetch_update(shared->http, shared->settings));
    // The fetch's error is passed through; no newer release gives a JSON null to the page.
    return notice ? notice_for_page(*notice) : Json();
  });
}

}  // namespace quilo
