// SPDX-License-Identifier: MIT
// Failures as values: every fallible operation answers Result<T>, whose error
// carries the snake_case code the page maps to a message, plus detail for us.
#pragma once

#include <expected>
#include <string>
#include <utility>

namespace quilo {

struct Error {
  std::string code;     // snake_case, e.g. "storage_error"; what the page sees
  std::string message;  // detail for diagnostics; never shown as the code
  bool operator==(const Error&) const = default;
};

template <class T>
using Result = std::expected<T, Error>;

// The failure half of a Result: `return fail("invalid_input");`
inline std::unexpected<Error> fail(std::string code, std::string message = {}) {
  return std::unexpected(Error{std::move(code), std::move(message)});
}
inline std::unexpected<Error> fail(Error error) { return std::unexpected(std::move(error)); }

}  // namespace quilo

// Unwraps a Result or returns its error from the enclosing function.
// Uses a statement expression (GCC and Clang) so propagation costs one word.
#define TRY(...)                                                   \
  ({                                                               \
    auto _try_result = (__VA_ARGS__);                              \
    if (!_try_result) return ::quilo::fail(_try_result.error());   \
    std::move(_try_result).value();                                \
  })
