// SPDX-License-Identifier: MIT
// APP, the process-wide application handle. Native callbacks (menu items,
// hot keys, selection delivery, speech) have no other way to find the
// application: start-up publishes the handle once, on the main thread, and
// from then on any thread reads it without a lock.
#pragma once

#include <atomic>
#include <type_traits>

#include "core/result.h"

namespace quilo {

namespace native {
class Shell;
}

// A cell written at most once and read from any thread. The value itself is
// owned elsewhere and must live until the process ends.
template <class T>
class SetOnce {
 public:
  // Stores `value` when the cell is empty and answers true; a cell already
  // set keeps its value and answers false.
  bool publish(T& value) {
    T* expected = nullptr;
    return value_.compare_exchange_strong(expected, &value, std::memory_order_release, std::memory_order_relaxed);
  }
  // The published value, or null. A reader that sees it also sees everything
  // written to it before publish().
  T* get() const { return value_.load(std::memory_order_acquire); }

 private:
  std::atomic<T*> value_{nullptr};
};

// What a native callback finds through APP.
struct App {
  native::Shell& shell;  // windows, events, the main queue and the theme
};

extern SetOnce<App> APP;

// Runs `body(value)` once `cell` holds a value. Before that there is nothing
// to act on and the callback reports success: nothing, true, or an empty
// success Result.
template <class T, class Body>
auto when_published(const SetOnce<T>& cell, Body&& body) -> std::invoke_result_t<Body, T&> {
  using R = std::invoke_result_t<Body, T&>;
  if (T* value = cell.get()) return std::forward<Body>(body)(*value);
  if constexpr (std::is_same_v<R, bool>) {
    return true;
  } else if constexpr (!std::is_void_v<R>) {
    return R{};
  }
}

// when_published(APP, body): the first step of every callback that needs the
// application.
template <class Body>
auto with_app(Body&& body) {
  return when_published(APP, std::forward<Body>(body));
}

}  // namespace quilo
