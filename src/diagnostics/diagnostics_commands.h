// SPDX-License-Identifier: MIT
// copy_diagnostics: the diagnostics report put on the clipboard. Plain.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "diagnostics/last_error.h"
#include "dispatch/dispatcher.h"

namespace quilo {

struct DiagnosticsServices {
  std::string version;
  LastError& last_error;
  // Puts text on the clipboard; its error is the command's.
  std::function<Result<void>(std::string_view text)> copy_text;
};

// The permission states come from the `permissions` command of the same
// dispatcher; while none is bound both read as not granted. `services.last_error`
// must outlive the dispatcher.
void bind_diagnostics_commands(Dispatcher& dispatcher, DiagnosticsServices services);

}  // namespace quilo
