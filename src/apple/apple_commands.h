// SPDX-License-Identifier: MIT
// The command of on-device translation: apple_available.
#pragma once

#include "apple/apple_translation.h"
#include "dispatch/dispatcher.h"

namespace quilo {

// Binds the command; `apple` must outlive the dispatcher.
void bind_apple_commands(Dispatcher& dispatcher, const AppleTranslation& apple);

}  // namespace quilo
