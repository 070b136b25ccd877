// SPDX-License-Identifier: MIT
#include "command_bridge.h"

#include <memory>

#include "bridge_messages.h"
#include "gobject_ptr.h"
#include "dispatch/http_answer.h"
#include "dispatch/native_guard.h"
#include "page_scheme.h"

namespace quilo::native {

namespace {

// The page's code for an answer that carries none of its own.
constexpr const char* bridge_error = "bridge_error";

// A script message waiting for its answer. Whatever happens to the call,
// the page's promise settles: dropped unanswered, it is rejected.
class PendingReply {
 public:
  // Takes its own reference on the reply and on the page's script context, so both stay alive
  // however long the command runs.
  PendingReply(WebKitScriptMessageReply* reply, JSCContext* context)
      : reply_(webkit_script_message_reply_ref(reply)), context_(retain(context)) {}
  // A null reply_ means the promise is already settled; otherwise the page gets bridge_error, so
  // it never waits for ever.
  ~PendingReply() {
    if (reply_) reject(bridge_error);
  }
  PendingReply(const PendingReply&) = delete;
  PendingReply& operator=(const PendingReply&) = delete;

  // A failed answer rejects with its own error code; an ok one must carry Json, which becomes a
  // value in the page's context. Resetting reply_ afterwards keeps the destructor from answering a
  // second time.
  void answer(const Answer& answer) {
    if (answer.status != Answer::Status::ok) return reject(answer.error);
    const Json* value = std::get_if<Json>(&answer.value);
    // Byte answers travel on the scheme; a page asking for one here has the wrong transport.
    if (!value) return reject(bridge_error);
    // The value crosses as JSON text, dumped here and parsed again inside the page's context.
    auto result = adopt(jsc_value_new_from_json(context_.get(), dump_json(*value).c_str()));
    webkit_script_message_reply_return_value(reply_.get(), result.get());
    reply_.reset();
  }

 private:
  // The page sees `error` as the rejection's message; the reset marks the reply settled.
  void reject(const std::string& error) {
    webkit_script_message_reply_return_error_message(reply_.get(), error.c_str());
    reply_.reset();
  }

  // The deleter drops the reference taken in the constructor.
  struct Unref {
    void operator()(WebKitScriptMessageReply* reply) const { webkit_script_message_reply_unref(reply); }
  };
  std::unique_ptr<WebKitScriptMessageReply, Unref> reply_;
  GObjectPtr<JSCContext> context_;
};

// A scheme request waiting for its answer; finished with an error when dropped unanswered.
class PendingRequest {
 public:
  explicit PendingRequest(WebKitURISchemeRequest* request) : request_(retain(request)) {}
  ~PendingRequest() {
    if (request_) finish({500, "application/json", dump_json(Json{{"error", bridge_error}})});
  }
  PendingRequest(const PendingRequest&) = delete;
  PendingRequest& operator=(const PendingRequest&) = delete;

  void finish(const HttpAnswer& answer) {
    finish_scheme_request(request_.get(), answer);
    request_.reset();
  }

 private:
  GObjectPtr<WebKitURISchemeRequest> request_;
};

// Handed to the signal as its user data and deleted by the closure's destroy notify once the
// handler goes, so each attach owns one Caller.
struct Caller {
  CommandBridge* bridge;
  std::string label;
};

}  // namespace

void CommandBridge::attach(WebKitUserContentManager* content, const std::string& label) {
  // nullptr registers the handler in the default script world.
  webkit_user_content_manager_register_script_message_handler_with_reply(content, "quilo", nullptr);
  // The unary plus turns the capture-less lambda into the plain function pointer G_CALLBACK needs.
  auto on_message = +[](WebKitUserContentManager*, JSCValue* message, WebKitScriptMessageReply* reply,
                        gpointer data) -> gboolean {
    auto* caller = static_cast<Caller*>(data);
    // Shared because the answer callback may be copied and carried off to another thread; the
    // promise settles when its last holder answers or lets go.
    auto pending = std::make_shared<PendingReply>(reply, jsc_value_get_context(message));
    guard_native_callback("page_command", [&] {
      GCharPtr json(jsc_value_to_json(message, 0));
      // A message that cannot be turned into JSON is read as empty text, fails to parse, and is
      // rejected with the parser's error code.
      auto call = read_command_message(json ? json.get() : "");
      if (!call) {
        pending->answer(Answer{.status = Answer::Status::failed, .error = call.error().code});
        return;
      }
      caller->bridge->invoke(call->command, CommandRequest{.window = caller->label, .body = std::move(call->body)},
                             [pending](Answer answer) { pending->answer(answer); });
    });
    // TRUE tells WebKit the reply is taken and will be given later.
    return TRUE;
  };
  // The "::quilo" detail limits the handler to messages sent to that name.
  g_signal_connect_data(content, "script-message-with-reply-received::quilo", G_CALLBACK(on_message),
                        new Caller{this, label},
                        [](gpointer data, GClosure*) { delete static_cast<Caller*>(data); }, GConnectFlags(0));
}

void CommandBridge::invoke_from_scheme(WebKitURISchemeRequest* request, std::string command, std::string label) {
  auto pending = std::make_shared<PendingRequest>(request);
  // A body that cannot be read finishes the request at once, with its error code turned into an
  // HTTP answer.
  auto body = scheme_request_body(request);
  if (!body) {
    pending->finish(to_http_answer(Answer{.status = Answer::Status::failed, .error = body.error().code}));
    return;
  }
  // Only scheme calls carry headers; script messages have none.
  CommandRequest call{.window = std::move(label), .body = std::move(*body), .headers = scheme_request_headers(request)};
  invoke(command, std::move(call), [pending](Answer answer) { pending->finish(to_http_answer(answer)); });
}

void CommandBridge::invoke(std::string_view command, CommandRequest request, std::function<void(Answer)> answer) {
  // Before serve, each call is answered not_found, e.g. "command save not found".
  if (!invoker_) {
    answer(Answer{.status = Answer::Status::not_found, .error = "command " + std::string(command) + " not found"});
    return;
  }
  // The invoker may answer on a pool thread; the result is carried to the main thread before
  // `answer` runs.
  invoker_(command, std::move(request), [this, answer = std::move(answer)](Answer result) mutable {
    // Already on the main thread, the answer runs at once, with no extra trip through the queue.
    if (main_queue_.on_main_thread()) return answer(std::move(result));
    main_queue_.post([answer = std::move(answer), result = std::move(result)]() mutable { answer(std::move(result)); });
  });
}

}  // namespace quilo::native
