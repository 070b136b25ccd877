// SPDX-License-Identifier: MIT
#include "support/fake_gateway.h"

#include <algorithm>
#include <iterator>
#include <thread>

#include "core/uuid.h"

namespace quilo::test {

namespace {

// Runs an HTTP server in the test process that answers as the gateway. Every GET, POST and DELETE
// under /v1 goes to handle, which logs the request and then answers from a queue of scripted
// answers kept per method and path. When no answer is queued, or the queued one asks for the usual
// behaviour, behave answers instead. behave keeps guest and account sessions, email challenges,
// user ids and translation jobs in maps that it shares with the public helpers under mutex_. A
// delay is slept after the lock is released, so other requests are served meanwhile.
FakeGateway::Answer json_answer(int status, const Json& body) { return {status, dump_json(body)}; }
FakeGateway::Answer error_answer(int status, const char* code) { return json_answer(status, Json{{"code", code}}); }

}  // namespace

Result<void> FakeGateway::start() {
  for (const char* method : {"GET", "POST", "DELETE"}) {
    server_.route(method, "/v1/.*", [this](const httplib::Request& request, httplib::Response& response) {
      handle(request, response);
    });
  }
  return server_.start();
}

std::string FakeGateway::base_url() const { return server_.url("/v1"); }

// Answers are queued per "METHOD path", with the path taken below /v1, and are used first in,
// first out.
void FakeGateway::script(const std::string& method, const std::string& path, Answer answer) {
  std::lock_guard lock(mutex_);
  scripted_[method + " " + path].push_back(std::move(answer));
}

std::string FakeGateway::user_id_for(const std::string& email) {
  std::lock_guard lock(mutex_);
  // The first lookup of an email creates its id; later lookups and sign-ins reuse it.
  auto [it, fresh] = user_ids_.try_emplace(email);
  if (fresh) it->second = new_uuid()->text();
  return it->second;
}

bool FakeGateway::session_open(const std::string& token) {
  std::lock_guard lock(mutex_);
  return account_sessions_.contains(token);
}

std::vector<FakeGateway::Received> FakeGateway::received() {
  std::lock_guard lock(mutex_);
  // Returns a copy, so the caller can read it while requests keep arriving.
  return received_;
}

void FakeGateway::handle(const httplib::Request& request, httplib::Response& response) {
  // Drops the three characters of "/v1", so scripts and behave see paths such as "/auth/guests".
  std::string path = request.path.substr(3);  // below "/v1"
  std::string authorization = request.get_header_value("Authorization");
  // 7 is the length of "Bearer "; any other header gives an empty token, which matches no session.
  std::string token = authorization.starts_with("Bearer ") ? authorization.substr(7) : "";
  // An unparsable body becomes null, which the text checks in behave treat as missing fields.
  Json body = parse_json(request.body).value_or(Json());
  Answer answer;
  {
    std::lock_guard lock(mutex_);
    // Every request is logged, including those answered by a script.
    received_.push_back({request.method, path, authorization, request.get_header_value("Idempotency-Key"), body});
    auto& queue = scripted_[request.method + " " + path];
    bool scripted = !queue.empty();
    if (scripted) {
      answer = std::move(queue.front());
      queue.pop_front();
    }
    // A scripted answer marked usual still gets the normal behaviour but keeps its own delay, so a
    // test can slow down a real answer.
    if (!scripted || answer.usual) {
      auto delay = answer.delay;
      answer = behave(request.method, path, token, request.get_header_value("Idempotency-Key"), body);
      answer.delay = delay;
    }
  }
  // Slept outside the lock, so a delayed answer does not hold up other requests.
  if (answer.delay.count() > 0) std::this_thread::sleep_for(answer.delay);
  response.status = answer.status;
  // 204 answers carry no body.
  if (answer.status != 204) response.set_content(answer.body, "application/json");
}

// The usual behaviour of the gateway's account paths; called with mutex_ held.
FakeGateway::Answer FakeGateway::behave(const std::string& method, const std::string& path, const std::string& token,
                                        const std::string& idempotency_key, const Json& body) {
  // True only when the body is an object holding a string at that key.
  auto text = [&](const char* key) { return body.is_object() && body.value(key, Json()).is_string(); };
  bool account = account_sessions_.contains(token);
  bool guest = guest_sessions_.contains(token);
  // The three sign-in paths need no session; every path after them needs a guest or account token.
  if (method == "POST" && path == "/auth/guests") {
    if (!text("deviceId")) return error_answer(400, "invalid_input");
    // Guest and account tokens share the issued_ counter, so no token is issued twice.
    std::string guest_token = "guest-" + std::to_string(++issued_);
    guest_sessions_.insert(guest_token);
    return json_answer(200, {{"sessionToken", guest_token}});
  }
  if (method == "POST" && path == "/auth/challenges") {
    if (!text("email") || !text("deviceId")) return error_answer(400, "invalid_input");
    std::string id = new_uuid()->text();
    challenges_[id] = body["email"].get<std::string>();
    return json_answer(200, {{"challengeId", id}, {"resendAfterSeconds", 60}});
  }
  if (method == "POST" && path == "/auth/sessions") {
    if (!text("challengeId") || !text("code") || !text("deviceId")) return error_answer(400, "invalid_input");
    auto challenge = challenges_.find(body["challengeId"].get<std::string>());
    // A wrong code leaves the challenge in place for a retry; a right code consumes it, so each
    // challenge signs in only once.
    if (challenge == challenges_.end() || body["code"] != kCode) return error_answer(400, "invalid_code");
    std::string email = challenge->second;
    challenges_.erase(challenge);
    std::string session = "account-" + std::to_string(++issued_);
    account_sessions_[session] = email;
    // The same email gets the same user id across sessions and from user_id_for.
    auto [user, fresh] = user_ids_.try_emplace(email);
    if (fresh) user->second = new_uuid()->text();
    return json_answer(200, {{"sessionToken", session}, {"userId", user->second}, {"expiresAt", "2027-01-01T00:00:00Z"}});
  }
  if (!account && !guest) return error_answer(401, "session_expired");
  if (method == "DELETE" && path == "/auth/session") {
    if (!account) return error_answer(401, "session_expired");
    account_sessions_.erase(token);
    return {204, ""};
  }
  if (method == "GET" && path == "/account") {
    // A guest token is answered rather than refused, and the answer marks the caller as a guest.
    if (!account) return json_answer(200, {{"guest", true}});
    const std::string& email = account_sessions_[token];
    const std::string& user = user_ids_[email];
    // The seed is hexadecimal, as the gateway's; the user id's digits make one.
    std::string seed;
    // Keeps every character of the user id except hyphens.
    std::ranges::copy_if(user, std::back_inserter(seed), [](char c) { return c != '-'; });
    return json_answer(200, {{"guest", false}, {"userId", user}, {"email", email}, {"avatarSeed", seed}});
  }
  if (method == "GET" && path == "/quota") {
    // Accounts get 200 of 200 and guests 20 of 20, always with ready availability.
    return json_answer(200, {{"guest", !account},
                             {"remaining", account ? 200 : 20},
                             {"limit", account ? 200 : 20},
                             {"availability", "ready"},
                             {"resetsAt", "2027-01-01T16:00:00Z"}});
  }
  if (method == "POST" && path == "/translations") {
    if (!text("text") || !text("source") || !text("target")) return error_answer(400, "invalid_input");
    // Jobs finish at once: "<target>:" and the text is the translation.
    std::string translation = body["target"].get<std::string>() + ":" + body["text"].get<std::string>();
    if (idempotency_key.empty()) return error_answer(400, "invalid_input");
    // Sending the same key again with the same translation is accepted and returns the same id;
    // the same key with different content gets 422.
    if (auto known = jobs_.find(idempotency_key); known != jobs_.end() && known->second != translation) {
      return error_answer(422, "invalid_input");  // the key names another request
    }
    jobs_[idempotency_key] = translation;
    return json_answer(202, {{"id", idempotency_key}, {"state", "queued"}});
  }
  if (path.starts_with("/translations/")) {
    // 14 is the length of "/translations/", which leaves the job id, and that id is the
    // idempotency key.
    std::string id = path.substr(14);
    // Cancelling answers cancelled for any id and leaves the job in place.
    if (method == "DELETE") return json_answer(200, {{"id", id}, {"state", "cancelled"}});
    if (method == "GET") {
      auto job = jobs_.find(id);
      if (job == jobs_.end()) return error_answer(404, "not_found");
      return json_answer(200, {{"id", id}, {"state", "completed"}, {"translation", job->second}});
    }
  }
  if (method == "POST" && path == "/feedback") {
    // Guests get 403 here, not 401.
    if (!account) return error_answer(403, "unauthorized");
    if (!text("message")) return error_answer(400, "invalid_input");
    return {204, ""};
  }
  // Everything else lands here, including other methods on a translation path.
  return error_answer(404, "not_found");
}

}  // namespace quilo::test
