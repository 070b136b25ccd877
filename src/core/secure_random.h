// SPDX-License-Identifier: MIT
// Bytes from the kernel's secure random source, for keys, nonces and ids.
#pragma once

#include <cstddef>
#include <string>

#include "core/result.h"

namespace quilo {

// `count` unpredictable bytes; "random_failed" when the kernel cannot give them.
Result<std::string> secure_random_bytes(std::size_t count);

}  // namespace quilo
