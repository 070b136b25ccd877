// SPDX-License-Identifier: MIT
// The one place where the gateway's error codes meet HTTP statuses: the
// status each code is answered with, the code of an answer the HTTP server
// makes itself (no route, a body too large, an unreadable request), and the
// list of every code a client may see.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quilo::gateway {

// The status an error with `code` is answered with; nullopt for a code no
// client knows, a failure of the gateway itself (its database, its random
// source), which is answered as "gateway_unavailable".
std::optional<int> status_of_error(std::string_view code);

// The code for an answer with `status` that the HTTP server made itself.
const char* error_of_status(int status);

// Every code an error answer of the gateway may carry.
const std::vector<std::string>& gateway_error_codes();

}  // namespace quilo::gateway
