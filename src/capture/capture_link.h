// SPDX-License-Identifier: MIT
// Which addresses read from a QR code the program opens in the browser.
#pragma once

#include <string_view>

namespace quilo {

// True for an http or https URL (scheme in any case) with a non-empty host
// and neither user name nor password; false for everything else.
bool is_openable_capture_link(std::string_view address);

}  // namespace quilo
