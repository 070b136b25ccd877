// SPDX-License-Identifier: MIT
// The commands that read and change preferences and interface options:
// get_preferences, save_preferences, settings_changed, ui_options,
// set_ui_option.
#pragma once

#include "core/event_sink.h"
#include "dispatch/dispatcher.h"
#include "storage/appearance.h"
#include "storage/owner.h"
#include "storage/preferences.h"
#include "storage/selection_shortcut.h"
#include "storage/services.h"
#include "storage/store.h"

namespace quilo {

// What the commands work with; every reference must outlive the dispatcher.
struct PreferenceServices {
  Store& store;
  EventSink& events;
  ThemeTarget& theme;
  OwnerSource& owners;
  ServiceCatalog& services;
  SelectionShortcut& selection_shortcut;
};

void bind_preference_commands(Dispatcher& dispatcher, PreferenceServices services);

}  // namespace quilo
