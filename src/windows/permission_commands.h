// SPDX-License-Identifier: MIT
// The permission and program-location commands: permissions,
// privacy_settings, start_app_drag, reveal_app_in_finder.
#pragma once

#include "dispatch/dispatcher.h"
#include "storage/store.h"
#include "windows/desktop.h"

namespace quilo {

// Whether the capture and clipboard hot keys are held right now; the global
// shortcuts know.
class HotKeyStatus {
 public:
  virtual ~HotKeyStatus() = default;
  virtual bool capture_registered() const = 0;
  virtual bool clipboard_registered() const = 0;
};

// What the commands work with; the references must outlive the dispatcher.
struct PermissionServices {
  Desktop& desktop;
  Store& store;
  const HotKeyStatus& hot_keys;
};

void bind_permission_commands(Dispatcher& dispatcher, PermissionServices services);

// The state the preferences view shows: {"accessibility", "screen",
// "xwayland", "clipboardShortcut", "clipboardBinding", "captureShortcut",
// "captureBinding"}, a stored binding or its default. Never fails.
Json permission_state(const PermissionServices& services);

}  // namespace quilo
