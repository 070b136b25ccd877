// SPDX-License-Identifier: MIT
// Receives a command call from a transport (the WebKit bridge or the
// development host), decodes its arguments against the command table, runs
// the bound handler where its kind says and answers exactly once.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <unordered_map>
#include <variant>

#include "core/json.h"
#include "core/result.h"
#include "core/worker_pool.h"
#include "main/command_table.h"

namespace quilo {

struct RawBytes {
  std::string bytes;
  std::string content_type = "application/octet-stream";
};

// A command's success value: JSON, or raw bytes for the image commands.
using Reply = std::variant<Json, RawBytes>;

// What a handler receives. `args` holds only the decoded arguments: unknown
// members dropped, optional ones that were null left out.
struct CommandCall {
  std::string window;                          // "main" or "preferences"
  Json args = Json::object();
  std::string body;                            // raw body (raw_body commands)
  std::map<std::string, std::string> headers;  // lower-case names
};

using CommandHandler = std::function<Result<Reply>(const CommandCall&)>;

// One call as a transport hands it over.
struct CommandRequest {
  std::string window = "main";
  std::string body;                            // JSON text, or raw bytes
  std::map<std::string, std::string> headers;  // lower-case names
};

struct Answer {
  enum class Status {
    ok,
    failed,         // the command's error code
    bad_arguments,  // the bridge's argument error naming command and key
    not_found,      // no such command (or not bound yet)
  };
  Status status = Status::ok;
  Reply value;        // when ok
  std::string error;  // otherwise
};

class Dispatcher {
 public:
  // `async_pool` runs async commands; it must outlive the dispatcher.
  explicit Dispatcher(WorkerPool& async_pool);

  // Binds the handler of a command in the table; a later bind replaces it.
  // Returns false (and binds nothing) for a name the table does not have.
  bool bind(std::string_view name, CommandHandler handler);

  // Runs the call and answers through `done` exactly once. Must be called
  // on the main thread: plain commands run in place and `done` is called
  // before invoke returns; async ones run on the pool and `done` is called
  // from a pool thread.
  void invoke(std::string_view name, CommandRequest request, std::function<void(Answer)> done);

  // Decodes `body` for `spec` without running anything; the argument error
  // text (or "invalid_input" for a whole record) on failure.
  static Result<CommandCall> decode(const CommandSpec& spec, CommandRequest request);

 private:
  WorkerPool& async_pool_;
  std::unordered_map<std::string_view, CommandHandler> handlers_;
};

}  // namespace quilo
