// SPDX-License-Identifier: MIT
// Failures as values: every fallible operation answers Result<T>, whose error
// carries the snake_case code the page maps to a message, plus detail for us.
// Every code is listed in core/error_codes.h.
#pragma once

#include <expected>
#include <string>
#include <type_traits>
#include <utility>

namespace quilo {

struct Error {
  std::string code;     // snake_case, e.g. "storage_error"; what the page sees
  std::string message;  // detail for diagnostics; never shown as the code
  bool operator==(const Error&) const = default;
};

// std::expected that must be looked at: dropping one is a compiler warning.
// Where a failure really has nobody to go to, the caller says so with
// `(void)` and a reason beside it.
template <class T>
class [[nodiscard]] Result : public std::expected<T, Error> {
  using Base = std::expected<T, Error>;

 public:
  using Base::Base;
  Result(Base value) : Base(std::move(value)) {}
  // Compared as the expected values they are; std::expected's own comparison
  // with "any other value" would take a Result for its value type.
  friend bool operator==(const Result& a, const Result& b) {
    return static_cast<const Base&>(a) == static_cast<const Base&>(b);
  }
  // A Result against a plain value (or an unexpected error): matched exactly
  // here, so the conversion to Result above is never a rival candidate.
  template <class U>
    requires(!std::is_base_of_v<Base, U>)
  friend bool operator==(const Result& a, const U& value) {
    return static_cast<const Base&>(a) == value;
  }
};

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
