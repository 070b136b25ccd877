// SPDX-License-Identifier: MIT
// The texts that cross the script bridge: what the page posts to the "quilo"
// message handler, and the script that hands it an event. Pure.
#pragma once

#include <string>
#include <string_view>

#include "core/json.h"
#include "core/result.h"

namespace quilo::native {

struct CommandMessage {
  std::string command;
  std::string body;  // the arguments as JSON text, "" when there were none
};

// Reads the page's {"command": name, "args": value} ("args" may be missing
// or null). The arguments are passed on unchecked: the dispatcher judges
// them. "invalid_input" when the message is not such an object.
Result<CommandMessage> read_command_message(std::string_view json);

// A script that calls window.__quiloEvent(event, payload) when the page has
// installed it, and does nothing otherwise (a page still loading).
std::string event_script(std::string_view event, const Json& payload);

}  // namespace quilo::native
