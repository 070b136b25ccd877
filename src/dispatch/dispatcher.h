// SPDX-License-Identifier: MIT
// Receives a command call from a transport (the WebKit bridge or the
// development host), decodes its arguments against the command table, runs
// the bound handler where its kind says and answers exactly once.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <variant>

#include "core/json.h"
#include "core/result.h"
#include "core/worker_pool.h"
#include "dispatch/command_table.h"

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

// The answer of a deferred command: called once, from any thread, when its
// work ends. Copies share one answer; should every copy be dropped unanswered
// (a bug), the caller still hears "native_callback_failed".
class Responder {
 public:
  explicit Responder(std::function<void(Result<Reply>)> answer);
  // The first call answers; later ones are ignored.
  void operator()(Result<Reply> reply) const;

 private:
  struct Once;
  std::shared_ptr<Once> once_;
};

// An async command that answers when its work completes, not when the body
// returns: the body starts the work (timers, transfers, callbacks) and
// hands `respond` on, so no thread waits for the answer.
using DeferredHandler = std::function<void(const CommandCall&, Responder respond)>;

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
  // Binds an async command whose answer comes later; false (and nothing
  // bound) for a name the table does not have or a plain command.
  bool bind_deferred(std::string_view name, DeferredHandler handler);

  // Runs the call and answers through `done` exactly once. Must be called
  // on the main thread: plain commands run in place and `done` is called
  // before invoke returns; async ones run on the pool and `done` is called
  // from a pool thread (or, for deferred ones, wherever their work ends).
  // A body that throws answers "native_callback_failed" and the program
  // goes on.
  void invoke(std::string_view name, CommandRequest request, std::function<void(Answer)> done);

  // Decodes `body` for `spec` without running anything; the argument error
  // text (or "invalid_input" for a whole record) on failure.
  static Result<CommandCall> decode(const CommandSpec& spec, CommandRequest request);

 private:
  WorkerPool& async_pool_;
  std::unordered_map<std::string_view, DeferredHandler> handlers_;
};

}  // namespace quilo
