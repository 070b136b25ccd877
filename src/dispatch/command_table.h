// SPDX-License-Identifier: MIT
// The complete table of commands the page may call: names, argument keys and
// types, and where each runs. Pure data; handlers are bound elsewhere.
#pragma once

#include <span>
#include <string_view>
#include <vector>

namespace quilo {

enum class ArgType {
  text,            // JSON string
  flag,            // JSON true/false
  number,          // JSON number
  optional_text,   // string, missing or null
  optional_flag,   // boolean, missing or null
  any_json,        // any JSON value, null included
  optional_pairs,  // array of two-element arrays of strings, missing or null
  channel,         // {"kind": "official" | "apple"} or {"kind": "personal", "profileId": text}
  profile,         // {"id", "name", "endpoint", "protocol", "model"}: five strings
  scroll_controls, // the scroll capture controls' state record
};

enum class Execution { plain, async };

// How the call's input is read.
enum class Input {
  arguments,     // a JSON object whose members are the named arguments
  whole_record,  // the whole object is one record, decoded by the handler
  raw_body,      // raw bytes plus header fields
};

struct ArgSpec {
  std::string_view key;
  ArgType type;
};

struct CommandSpec {
  std::string_view name;
  std::vector<ArgSpec> args;
  Execution execution;
  Input input = Input::arguments;
  bool answers_bytes = false;  // raw bytes instead of JSON
};

// Every command, in table order.
std::span<const CommandSpec> command_table();
// The spec named exactly `name` (case-sensitive), or null.
const CommandSpec* find_command(std::string_view name);

}  // namespace quilo
