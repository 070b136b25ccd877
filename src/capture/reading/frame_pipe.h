// SPDX-License-Identifier: MIT
// Length-prefixed messages over a pipe: four bytes of length (little
// endian), then the bytes. Spoken between the program and its text reader.
#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

namespace quilo {

// Whether the whole frame was written to `fd`.
bool write_frame(int fd, std::string_view bytes);

// The next frame from `fd`, or nullopt at end of input, on a read error, or
// when nothing arrives for `patience` (waits forever without one).
std::optional<std::string> read_frame(int fd, std::optional<std::chrono::milliseconds> patience = std::nullopt);

}  // namespace quilo
