// SPDX-License-Identifier: MIT
// The guard every native callback runs inside: toolkit code (GTK signals, X11
// and WebKit callbacks) calls into the program through C frames, which an
// exception must never cross. The one catch-all of the program.
#pragma once

#include <string_view>
#include <type_traits>

#include "core/result.h"

namespace quilo {

namespace guard_detail {
template <class T>
inline constexpr bool is_result = false;
template <class T>
inline constexpr bool is_result<Result<T>> = true;
}  // namespace guard_detail

// Writes "Quilo native callback failed: <name>\n" to standard error.
void report_failed_callback(std::string_view name) noexcept;

// Runs `body()` and returns what it returns. When it throws, the failure is
// reported and the callback's effect is lost: the answer is then the neutral
// one of its type, nothing for void, false for bool, the error
// "native_callback_failed" for a Result.
template <class Body>
auto guard_native_callback(std::string_view name, Body&& body) noexcept -> std::invoke_result_t<Body> {
  using R = std::invoke_result_t<Body>;
  static_assert(std::is_void_v<R> || std::is_same_v<R, bool> || guard_detail::is_result<R>,
                "a native callback answers nothing, a flag or a Result");
  try {
    return std::forward<Body>(body)();
  } catch (...) {
    report_failed_callback(name);
  }
  if constexpr (std::is_same_v<R, bool>) {
    return false;
  } else if constexpr (guard_detail::is_result<R>) {
    return fail("native_callback_failed");
  }
}

}  // namespace quilo
