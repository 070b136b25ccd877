// SPDX-License-Identifier: MIT
// The translation commands: translate, translate_overlay, cancel.
#pragma once

#include "dispatch/dispatcher.h"
#include "translate/pipeline.h"

namespace quilo {

// `pipeline` must outlive the dispatcher.
void bind_translate_commands(Dispatcher& dispatcher, Pipeline& pipeline);

}  // namespace quilo
