// SPDX-License-Identifier: MIT
#include "dispatch/dispatcher.h"

#include <algorithm>
#include <atomic>
#include <string>

#include "core/main_thread.h"
#include "dispatch/native_guard.h"

namespace quilo {

namespace {

// Each element of optional_pairs must be exactly two strings, so ["a"] or ["a", 1] fails.
bool is_pair(const Json& value) {
  return value.is_array() && value.size() == 2 && value[0].is_string() && value[1].is_string();
}

// Every listed key must be present and pass `test`; members that are not listed go unchecked, so
// extra members are allowed.
bool all_members_are(const Json& object, std::initializer_list<std::string_view> keys, bool (Json::*test)() const noexcept) {
  for (auto key : keys) {
    auto it = object.find(key);
    if (it == object.end() || !((*it).*test)()) return false;
  }
  return true;
}

// What is wrong with `value` for `type`, or empty when it fits. `present`
// tells a missing member apart from an explicit null.
std::string mismatch(ArgType type, const Json* value) {
  bool missing = value == nullptr;
  bool absent = missing || value->is_null();
  // The first switch settles the types that accept a missing key or null; every other type falls
  // through to the required-key check below.
  switch (type) {
    case ArgType::optional_text:
      return absent || value->is_string() ? "" : "expected a string or null";
    case ArgType::optional_flag:
      return absent || value->is_boolean() ? "" : "expected a boolean or null";
    case ArgType::optional_pairs:
      if (absent) return "";
      if (value->is_array() && std::ranges::all_of(*value, is_pair)) return "";
      return "expected an array of [string, string] pairs or null";
    case ArgType::any_json:
      // any_json must be present, but an explicit null is accepted as its value.
      return missing ? "missing required key" : "";
    default:
      break;
  }
  // From here the key is required, and a null fails as the wrong type rather than as missing:
  // {"text": null} reports "expected a string".
  if (missing) return "missing required key";
  switch (type) {
    case ArgType::text:
      return value->is_string() ? "" : "expected a string";
    case ArgType::flag:
      return value->is_boolean() ? "" : "expected a boolean";
    case ArgType::number:
      return value->is_number() ? "" : "expected a number";
    case ArgType::channel: {
      if (!value->is_object()) return "expected a channel object";
      auto kind = value->find("kind");
      if (kind == value->end() || !kind->is_string()) return "expected a channel with a string kind";
      // Kinds official and apple need nothing more, and extra members are not checked.
      if (*kind == "official" || *kind == "apple") return "";
      if (*kind == "personal") {
        auto id = value->find("profileId");
        return id != value->end() && id->is_string() ? "" : "expected a personal channel with a string profileId";
      }
      return "unknown channel kind";
    }
    case ArgType::profile:
      return value->is_object() &&
                     all_members_are(*value, {"id", "name", "endpoint", "protocol", "model"}, &Json::is_string)
                 ? ""
                 : "expected a profile of five strings: id, name, endpoint, protocol, model";
    case ArgType::scroll_controls:
      return value->is_object() && all_members_are(*value, {"notice", "dimensions"}, &Json::is_string) &&
                     all_members_are(*value,
                                     {"automatic", "running", "enabled", "zoom", "canUndo", "canChooseDirection",
                                      "showHint"},
                                     &Json::is_boolean)
                 ? ""
                 : "expected a scroll controls state";
    default:
      return "";
  }
}

// The bridge's argument error: names the command and the key.
Error argument_error(std::string_view command, std::string_view key, std::string_view why) {
  std::string text = "invalid args `";
  text.append(key).append("` for command `").append(command).append("`: ").append(why);
  return Error{std::move(text), ""};
}

}  // namespace

// This state is shared by every Responder copy; the atomic exchange lets only the first send
// through, even when threads race.
struct Responder::Once {
  std::function<void(Result<Reply>)> answer;
  std::atomic<bool> answered = false;

  void send(Result<Reply> reply) {
    if (!answered.exchange(true)) answer(std::move(reply));
  }
  // This runs when the last copy is destroyed: if nothing answered, the caller hears
  // native_callback_failed, and otherwise the exchange turns it into a no-op.
  ~Once() { send(fail("native_callback_failed", "the command dropped its answer")); }
};

Responder::Responder(std::function<void(Result<Reply>)> answer) : once_(std::make_shared<Once>()) {
  once_->answer = std::move(answer);
}

void Responder::operator()(Result<Reply> reply) const { once_->send(std::move(reply)); }

Dispatcher::Dispatcher(WorkerPool& async_pool) : async_pool_(async_pool) {}

bool Dispatcher::bind(std::string_view name, CommandHandler handler) {
  const CommandSpec* spec = find_command(name);
  if (!spec) return false;
  // The key is the table's own name view, not the caller's argument, so it outlives `name`. A
  // plain handler is wrapped to answer as soon as it returns, so invoke deals with one handler
  // shape.
  handlers_[spec->name] = [handler = std::move(handler)](const CommandCall& call, Responder respond) {
    respond(handler(call));
  };
  return true;
}

bool Dispatcher::bind_deferred(std::string_view name, DeferredHandler handler) {
  const CommandSpec* spec = find_command(name);
  // A plain command must answer before invoke returns, so only async rows may have deferred
  // handlers.
  if (!spec || spec->execution != Execution::async) return false;
  handlers_[spec->name] = std::move(handler);
  return true;
}

Result<CommandCall> Dispatcher::decode(const CommandSpec& spec, CommandRequest request) {
  CommandCall call{.window = std::move(request.window), .headers = std::move(request.headers)};
  if (spec.input == Input::raw_body) {
    // raw_body commands skip JSON parsing entirely; window and headers have already been carried
    // over for every input kind.
    call.body = std::move(request.body);
    return call;
  }
  // An empty body counts as {}, so a command without arguments can be sent with no body.
  auto parsed = parse_json(request.body.empty() ? std::string_view("{}") : std::string_view(request.body));
  if (spec.input == Input::whole_record) {
    // A whole record gets no per-key checks, and a failure carries only the invalid_input code.
    if (!parsed || !parsed->is_object()) return fail("invalid_input");
    call.args = std::move(*parsed);
    return call;
  }
  if (!parsed || !parsed->is_object()) {
    return fail(argument_error(spec.name, "(arguments)", "expected a JSON object"));
  }
  for (const ArgSpec& arg : spec.args) {
    auto it = parsed->find(arg.key);
    const Json* value = it == parsed->end() ? nullptr : &*it;
    if (auto why = mismatch(arg.type, value); !why.empty()) return fail(argument_error(spec.name, arg.key, why));
    // Optional nulls are left out so handlers test only for presence; a null for any_json is kept
    // as a value. Keys the row does not name are never copied.
    bool optional_null = value && value->is_null() && arg.type != ArgType::any_json;
    if (value && !optional_null) call.args[std::string(arg.key)] = std::move(*it);
  }
  return call;
}

void Dispatcher::invoke(std::string_view name, CommandRequest request, std::function<void(Answer)> done) {
  expect_main_thread();
  const CommandSpec* spec = find_command(name);
  // A name that is in the table but not yet bound gets not_found, just like an unknown name.
  auto handler = spec ? handlers_.find(spec->name) : handlers_.end();
  if (handler == handlers_.end()) {
    done(Answer{.status = Answer::Status::not_found, .error = "command " + std::string(name) + " not found"});
    return;
  }
  auto call = decode(*spec, std::move(request));
  if (!call) {
    // A whole record that does not decode is the command's own failure.
    auto status = spec->input == Input::whole_record ? Answer::Status::failed : Answer::Status::bad_arguments;
    done(Answer{.status = status, .error = std::move(call.error().code)});
    return;
  }
  // This maps the command's result onto the transport's answer: a value gives ok and an error code
  // gives failed.
  Responder respond([done = std::move(done)](Result<Reply> reply) {
    if (reply) {
      done(Answer{.status = Answer::Status::ok, .value = std::move(*reply)});
    } else {
      done(Answer{.status = Answer::Status::failed, .error = std::move(reply.error().code)});
    }
  });
  // The lambda copies the handler and the responder, so a posted run keeps its own body even if
  // the command is rebound meanwhile; name is the table's view and outlives the run.
  auto run = [name = spec->name, body = handler->second, call = std::move(*call), respond]() {
    // A throwing body (a library that throws, memory running out) answers an
    // error: on a pool thread it would otherwise end the program.
    auto started = guard_native_callback(name, [&]() -> Result<void> {
      body(call, respond);
      return {};
    });
    // If the body threw, the guard's error answers; if the body had already answered, Once ignores
    // this call.
    if (!started) respond(fail(started.error()));
  };
  if (spec->execution == Execution::plain) {
    // Plain commands run in place, so done fires before invoke returns.
    run();
  } else {
    // Async commands move to the pool, and done fires from a pool thread, or later for deferred
    // work.
    async_pool_.post(std::move(run));
  }
}

}  // namespace quilo
