// SPDX-License-Identifier: MIT
#include "devserver/event_stream.h"

namespace quilo {

// For event "saved" and payload {"a":1} the frame is "event: saved\ndata: {"a":1}\n\n".
std::string sse_frame(std::string_view event, const Json& payload) {
  // Compact JSON has no line breaks, so one data line carries it whole.
  std::string frame = "event: ";
  frame.append(event).append("\ndata: ").append(dump_json(payload)).append("\n\n");
  return frame;
}

// The list keeps only a weak_ptr; the caller's shared_ptr decides how long the stream lives.
std::shared_ptr<EventStreams::Subscription> EventStreams::subscribe(std::string window) {
  auto subscription = std::make_shared<Subscription>(std::move(window));
  std::lock_guard lock(mutex_);
  subscriptions_.push_back(subscription);
  return subscription;
}

void EventStreams::deliver(const std::optional<std::string_view>& window, std::string_view event,
                           const Json& payload) {
  // Formatted once, before taking the lock.
  std::string frame = sse_frame(event, payload);
  std::lock_guard lock(mutex_);
  for (auto it = subscriptions_.begin(); it != subscriptions_.end();) {
    auto subscription = it->lock();
    if (!subscription) {
      // Streams whose owner has let go are dropped here as they are met, not when they end.
      it = subscriptions_.erase(it);
      continue;
    }
    // No window means every live stream; otherwise only streams of that exact window name.
    if (!window || subscription->window() == *window) subscription->push(frame);
    ++it;
  }
}

void EventStreams::close_all() {
  std::lock_guard lock(mutex_);
  for (auto& weak : subscriptions_) {
    if (auto subscription = weak.lock()) subscription->close();
  }
  // Later emits reach none of the streams closed here; a stream subscribed afterwards is added
  // anew.
  subscriptions_.clear();
}

Result<void> EventStreams::emit_to(std::string_view window, std::string_view event, const Json& payload) {
  deliver(window, event, payload);
  return {};
}

Result<void> EventStreams::emit_all(std::string_view event, const Json& payload) {
  deliver(std::nullopt, event, payload);
  return {};
}

void EventStreams::Subscription::push(std::string frame) {
  {
    std::lock_guard lock(mutex_);
    frames_.push_back(std::move(frame));
  }
  ready_.notify_one();
}

void EventStreams::Subscription::close() {
  {
    std::lock_guard lock(mutex_);
    closed_ = true;
  }
  ready_.notify_one();
}

std::optional<std::string> EventStreams::Subscription::next(std::chrono::milliseconds timeout) {
  std::unique_lock lock(mutex_);
  // wait_for with a predicate returns false only on timeout, giving the empty frame; closed_ is
  // checked before the queue, so frames still queued at close are never sent.
  if (!ready_.wait_for(lock, timeout, [&] { return closed_ || !frames_.empty(); })) return std::string();
  if (closed_) return std::nullopt;
  std::string frame = std::move(frames_.front());
  frames_.pop_front();
  return frame;
}

}  // namespace quilo
