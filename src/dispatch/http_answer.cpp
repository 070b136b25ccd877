// SPDX-License-Identifier: MIT
#include "dispatch/http_answer.h"

namespace quilo {

HttpAnswer to_http_answer(const Answer& answer) {
  switch (answer.status) {
    case Answer::Status::ok:
      // A RawBytes reply keeps its own content type and bytes unchanged; otherwise the Reply
      // variant holds Json, which is sent as JSON text.
      if (const auto* bytes = std::get_if<RawBytes>(&answer.value)) {
        return {200, bytes->content_type, bytes->bytes};
      }
      return {200, "application/json", dump_json(std::get<Json>(answer.value))};
    case Answer::Status::not_found:
      return {404, "application/json", dump_json(Json{{"error", answer.error}})};
    case Answer::Status::failed:
    case Answer::Status::bad_arguments:
      break;
  }
  // Both failed and bad_arguments break out of the switch to here, so each becomes a 400 whose
  // body is the error wrapped as an "error" member.
  return {400, "application/json", dump_json(Json{{"error", answer.error}})};
}

}  // namespace quilo
