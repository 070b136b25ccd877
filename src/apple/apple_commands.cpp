// SPDX-License-Identifier: MIT
#include "apple/apple_commands.h"

namespace quilo {

void bind_apple_commands(Dispatcher& dispatcher, const AppleTranslation& apple) {
  // Replies with available() as a JSON boolean, checked afresh on every call.
  dispatcher.bind("apple_available", [&apple](const CommandCall&) -> Result<Reply> { return Json(apple.available()); });
}

}  // namespace quilo
