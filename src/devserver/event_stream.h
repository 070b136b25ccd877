// SPDX-License-Identifier: MIT
// Events for pages that watch over server-sent events: each open stream is a
// window ("main" or "preferences") with a queue of formatted messages.
#pragma once

#include <condition_variable>
#include <deque>
#include <list>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "core/event_sink.h"

namespace quilo {

class EventStreams final : public EventSink {
 public:
  class Subscription;

  // Opens a stream for `window`; it receives events from now on.
  std::shared_ptr<Subscription> subscribe(std::string window);

  Result<void> emit_to(std::string_view window, std::string_view event, const Json& payload) override;
  Result<void> emit_all(std::string_view event, const Json& payload) override;
  // Ends every open stream, so the threads serving them are free to stop.
  void close_all();

  // One open stream. next() waits for the next message (an SSE frame ready
  // to send); an empty frame when `timeout` passes first, nullopt once closed.
  class Subscription {
   public:
    explicit Subscription(std::string window) : window_(std::move(window)) {}
    std::optional<std::string> next(std::chrono::milliseconds timeout);
    const std::string& window() const { return window_; }
    void push(std::string frame);
    void close();

   private:
    std::string window_;
    std::mutex mutex_;
    std::condition_variable ready_;
    std::deque<std::string> frames_;
    bool closed_ = false;
  };

 private:
  void deliver(const std::optional<std::string_view>& window, std::string_view event, const Json& payload);

  std::mutex mutex_;
  std::list<std::weak_ptr<Subscription>> subscriptions_;
};

// One server-sent event: "event: <name>\ndata: <JSON>\n\n".
std::string sse_frame(std::string_view event, const Json& payload);

}  // namespace quilo
