// SPDX-License-Identifier: MIT
// Events from the native side to the page: to one window ("main" or
// "preferences") or to every window. Fire-and-forget unless the caller cares.
#pragma once

#include <string_view>

#include "core/json.h"
#include "core/result.h"

namespace quilo {

class EventSink {
 public:
  virtual ~EventSink() = default;
  // Delivers `event` with `payload` (null for none) to the window labelled
  // `window`; "window_error" when it cannot be delivered.
  virtual Result<void> emit_to(std::string_view window, std::string_view event, const Json& payload) = 0;
  // Delivers to every open window; "window_error" when delivery fails.
  virtual Result<void> emit_all(std::string_view event, const Json& payload) = 0;

  // Fire-and-forget: a window that is closed, or whose page does not listen
  // yet, misses the event, and nobody is waiting to be told so.
  void notify(std::string_view window, std::string_view event, const Json& payload = Json()) {
    (void)emit_to(window, event, payload);
  }
  void notify_all(std::string_view event, const Json& payload = Json()) { (void)emit_all(event, payload); }
};

}  // namespace quilo
