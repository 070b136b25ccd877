// SPDX-License-Identifier: MIT
#include "translate/translate_commands.h"

namespace quilo {

namespace {

// The args must hold all these keys as strings. get<std::string> relies on the dispatcher's
// earlier checks.
TranslationRequest request_of(const CommandCall& call) {
  return {.id = call.args["id"].get<std::string>(),
          .text = call.args["text"].get<std::string>(),
          .source = call.args["source"].get<std::string>(),
          .target = call.args["target"].get<std::string>(),
          .channel = Channel::from_json(call.args["channel"])};
}

}  // namespace

void bind_translate_commands(Dispatcher& dispatcher, Pipeline& pipeline) {
  // The reply is an empty JSON value sent as soon as the request is registered. The result itself
  // reaches the page later as "translation" events.
  dispatcher.bind("translate", [&pipeline](const CommandCall& call) -> Result<Reply> {
    TRY(pipeline.translate(request_of(call)));
    return Json();
  });
  dispatcher.bind_deferred("translate_overlay", [&pipeline](const CommandCall& call, Responder respond) {
    // respond is copied into the callback and runs later on an async pool thread, with the
    // translation as a JSON string or with the error.
    pipeline.translate_overlay(request_of(call), [respond](Result<std::string> translation) {
      if (!translation) return respond(fail(translation.error()));
      respond(Json(std::move(*translation)));
    });
  });
  dispatcher.bind("cancel", [&pipeline](const CommandCall& call) -> Result<Reply> {
    // Cancelling an id that is not running still replies with success.
    TRY(pipeline.cancel(call.args["id"].get<std::string>()));
    return Json();
  });
}

}  // namespace quilo
