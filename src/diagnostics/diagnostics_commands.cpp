// SPDX-License-Identifier: MIT
#include "diagnostics/diagnostics_commands.h"

#include "diagnostics/diagnostics_report.h"

namespace quilo {

namespace {

// The `permissions` answer, asked through the dispatcher like the page asks
// it; a plain command answers before invoke returns.
Json permission_state(Dispatcher& dispatcher) {
  // This is left as constructed when the answer is not ok, so `granted` finds no object and
  // reports each permission as not granted.
  Json state;
  dispatcher.invoke("permissions", {.body = "{}"}, [&state](Answer answer) {
    if (answer.status == Answer::Status::ok) state = std::get<Json>(answer.value);
  });
  return state;
}

bool granted(const Json& state, const char* key) {
  // Only a member that is the boolean true counts; a missing key, a string "true" or a state that
  // is not an object all give false.
  return state.is_object() && state.contains(key) && state[key].is_boolean() && state[key].get<bool>();
}

Result<Reply> copy_diagnostics(Dispatcher& dispatcher, const DiagnosticsServices& services) {
  // The TRY steps run in order and the first failure becomes the command's answer: an unreadable
  // os-release file ends the command before permissions are asked or the clipboard is touched.
  std::string system = TRY(system_description(os_release_file(), machine_architecture()));
  Json permissions = permission_state(dispatcher);
  auto last_error = TRY(services.last_error.read());
  TRY(services.copy_text(diagnostics_report({.version = services.version,
                                             .system = std::move(system),
                                             .accessibility = granted(permissions, "accessibility"),
                                             .screen = granted(permissions, "screen"),
                                             .last_error = std::move(last_error)})));
  // Success replies with a null JSON value; the report itself goes only to the clipboard.
  return Json();
}

}  // namespace

void bind_diagnostics_commands(Dispatcher& dispatcher, DiagnosticsServices services) {
  // The handler holds a reference to this dispatcher and its own moved-in services, and it ignores
  // the call, whose table row declares no arguments.
  dispatcher.bind("copy_diagnostics", [&dispatcher, services = std::move(services)](const CommandCall&) {
    return copy_diagnostics(dispatcher, services);
  });
}

}  // namespace quilo
