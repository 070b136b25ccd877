// SPDX-License-Identifier: MIT
#include "bridge_messages.h"

namespace quilo::native {

Result<CommandMessage> read_command_message(std::string_view json) {
  auto message = parse_json(json);
  if (!message || !message->is_object()) return fail("invalid_input", "a command message is a JSON object");
  auto command = message->find("command");
  if (command == message->end() || !command->is_string()) return fail("invalid_input", "no command name");
  auto args = message->find("args");
  bool none = args == message->end() || args->is_null();
  return CommandMessage{command->get<std::string>(), none ? std::string() : dump_json(*args)};
}

std::string event_script(std::string_view event, const Json& payload) {
  // JSON text is a JavaScript expression, so both values go in as they are;
  // dump_json escapes whatever could end the string early.
  return "window.__quiloEvent?.(" + dump_json(Json(event)) + "," + dump_json(payload) + ")";
}

}  // namespace quilo::native
