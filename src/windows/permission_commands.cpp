// SPDX-License-Identifier: MIT
#include "windows/permission_commands.h"
#include "storage/settings_keys.h"

namespace quilo {

namespace {

// The stored shortcut, or its default when there is none or it cannot be
// read: the permission state never fails. A stored empty text is a cleared
// shortcut and is reported as such.
std::string stored_binding(Store& store, std::string_view key, std::string_view fallback) {
  auto stored = store.read(key);
  return stored && *stored ? **stored : std::string(fallback);
}

}  // namespace

Json permission_state(const PermissionServices& services) {
  return Json{{"accessibility", services.desktop.accessibility_enabled()},
              {"screen", services.desktop.screen_capturable()},
              {"xwayland", services.desktop.through_xwayland()},
              {"clipboardShortcut", services.hot_keys.clipboard_registered()},
              {"clipboardBinding", stored_binding(services.store, settings_key::clipboard_shortcut, "Alt+Shift+V")},
              {"captureShortcut", services.hot_keys.capture_registered()},
              {"captureBinding", stored_binding(services.store, settings_key::capture_shortcut, "Alt+Shift+S")}};
}

void bind_permission_commands(Dispatcher& dispatcher, PermissionServices services) {
  dispatcher.bind("permissions", [services](const CommandCall&) -> Result<Reply> { return permission_state(services); });
  dispatcher.bind("privacy_settings", [&desktop = services.desktop](const CommandCall& call) -> Result<Reply> {
    if (call.args["screen"].get<bool>()) {
      desktop.open_privacy_settings(true);
      return Json();
    }
    // No settings page here grants it: the user's click on the guide's
    // button is the consent, and the switch itself is what it asks for.
    TRY(desktop.switch_accessibility_on());
    return Json();
  });
  dispatcher.bind("start_app_drag", [&desktop = services.desktop](const CommandCall& call) -> Result<Reply> {
    if (!desktop.start_app_drag(call.window)) return fail("drag_unavailable");
    return Json();
  });
  dispatcher.bind("reveal_app_in_finder", [&desktop = services.desktop](const CommandCall&) -> Result<Reply> {
    if (!desktop.reveal_app()) return fail("app_bundle_unavailable");
    return Json();
  });
}

}  // namespace quilo
