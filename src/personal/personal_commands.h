// SPDX-License-Identifier: MIT
// The commands of personal profiles: list_personal_profiles,
// get_personal_profile, save_personal_profile, test_personal_profile,
// store_personal_key, delete_personal_key.
#pragma once

#include "core/event_sink.h"
#include "dispatch/dispatcher.h"
#include "personal/personal_translation.h"

namespace quilo {

// Binds the commands; `ports` and `events` must outlive the dispatcher.
void bind_personal_commands(Dispatcher& dispatcher, PersonalPorts ports, EventSink& events);

}  // namespace quilo
