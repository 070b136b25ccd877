// SPDX-License-Identifier: MIT
// Events to the pages: each is a call of window.__quiloEvent(name, payload)
// run in the receiving window's view.
#pragma once

#include "core/event_sink.h"
#include "gtk_main_queue.h"
#include "window_registry.h"

namespace quilo::native {

class PageEvents final : public EventSink {
 public:
  // Both must outlive the sink.
  PageEvents(const WindowRegistry& windows, GtkMainQueue& main_queue) : windows_(windows), main_queue_(main_queue) {}

  // On the main thread: "window_error" when no window has that label. From
  // another thread the event is queued for the main thread and reported
  // delivered; a window missing by then just does not get it.
  Result<void> emit_to(std::string_view window, std::string_view event, const Json& payload) override;
  Result<void> emit_all(std::string_view event, const Json& payload) override;

 private:
  const WindowRegistry& windows_;
  GtkMainQueue& main_queue_;
};

}  // namespace quilo::native
