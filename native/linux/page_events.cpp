// SPDX-License-Identifier: MIT
#include "page_events.h"

#include "bridge_messages.h"

namespace quilo::native {

Result<void> PageEvents::emit_to(std::string_view window, std::string_view event, const Json& payload) {
  if (!main_queue_.on_main_thread()) {
    main_queue_.post([this, window = std::string(window), event = std::string(event), payload] {
      // Delivery is all that was promised; a window that closed meanwhile is not news to anyone.
      notify(window, event, payload);
    });
    return {};
  }
  WebWindow* receiver = windows_.find(window);
  if (!receiver) return fail("window_error", "no window " + std::string(window));
  receiver->run_script(event_script(event, payload));
  return {};
}

Result<void> PageEvents::emit_all(std::string_view event, const Json& payload) {
  if (!main_queue_.on_main_thread()) {
    main_queue_.post([this, event = std::string(event), payload] {
      notify_all(event, payload);
    });
    return {};
  }
  std::string script = event_script(event, payload);
  for (const auto& window : windows_.all()) window->run_script(script);
  return {};
}

}  // namespace quilo::native
