// SPDX-License-Identifier: MIT
#include "gateway/api.h"

#include <algorithm>
#include <cctype>
#include <iostream>
#include <map>

#include "core/unicode_text.h"
#include "core/uuid.h"
#include "gateway/beijing_day.h"
#include "gateway/secrets.h"

namespace quilo::gateway {

namespace {

// The status each code is answered with. Anything else that goes wrong here
// (the database, the random source) is the gateway being unavailable.
const std::map<std::string, int, std::less<>> status_of_code = {
    {"invalid_input", 400},   {"invalid_code", 400}, {"session_expired", 401},
    {"unauthorized", 403},    {"not_found", 404},    {"input_too_long", 413},
    {"daily_limit", 429},     {"rate_limited", 429}, {"gateway_unavailable", 503},
};

ApiAnswer error_answer(const Error& error) {
  auto known = status_of_code.find(error.code);
  if (known == status_of_code.end()) {
    std::cerr << "quilo-gateway: " << error.code << ": " << error.message << "\n";
    return {503, Json{{"code", "gateway_unavailable"}}};
  }
  return {known->second, Json{{"code", error.code}}};
}

ApiAnswer json(int status, Json body) { return {status, std::move(body)}; }
const ApiAnswer no_content{204, std::nullopt};

// The string member `key` of an object body, or "invalid_input".
Result<std::string> text_member(const Json& body, const char* key) {
  if (!body.is_object() || !body.contains(key) || !body[key].is_string()) {
    return fail("invalid_input", std::string("missing text member ") + key);
  }
  std::string value = body[key].get<std::string>();
  if (!is_valid_utf8(value)) return fail("invalid_input", std::string(key) + " is not UTF-8");
  return value;
}

Result<std::string> uuid_member(const Json& body, const char* key) {
  std::string value = TRY(text_member(body, key));
  return TRY(parse_uuid(value)).text();
}

std::size_t characters(std::string_view utf8) {
  return static_cast<std::size_t>(std::ranges::count_if(utf8, [](char c) { return (c & 0xC0) != 0x80; }));
}

// The address in a form that tells one mailbox from another: trimmed of
// ASCII spaces and lower-cased; "invalid_input" when it cannot be one.
Result<std::string> mailbox(std::string email) {
  auto space = [](unsigned char c) { return std::isspace(c) != 0; };
  while (!email.empty() && space(email.back())) email.pop_back();
  email.erase(email.begin(), std::ranges::find_if_not(email, space));
  std::ranges::transform(email, email.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  auto at = email.find('@');
  bool plain = std::ranges::none_of(email, [](unsigned char c) { return c <= ' ' || c == 0x7f; });
  if (email.size() > 254 || !plain || at == std::string::npos || at == 0 || at + 1 == email.size() ||
      email.find('@', at + 1) != std::string::npos) {
    return fail("invalid_input", "not an e-mail address");
  }
  return email;
}

Json job_body(const JobRecord& job) {
  Json body{{"id", job.key.id}, {"state", job.state}};
  if (job.translation) body["translation"] = *job.translation;
  if (job.error_code) body["error"] = {{"code", *job.error_code}};
  return body;
}

}  // namespace

const std::vector<std::string>& gateway_error_codes() {
  static const std::vector<std::string> codes = [] {
    std::vector<std::string> all;
    for (const auto& [code, status] : status_of_code) all.push_back(code);
    // Job outcomes carry the engine's codes.
    for (const char* code : {"provider_unavailable", "provider_error", "rate_limited", "timeout", "incomplete"}) {
      all.emplace_back(code);
    }
    return all;
  }();
  return codes;
}

struct GatewayApi::Caller {
  SessionRecord session;
};

ApiAnswer GatewayApi::handle(const ApiRequest& request) {
  auto answer = route(request);
  return answer ? std::move(*answer) : error_answer(answer.error());
}

Result<ApiAnswer> GatewayApi::route(const ApiRequest& request) {
  if (!per_address_.allow(request.address)) return fail("rate_limited", "too many requests from this address");
  const std::string& method = request.method;
  const std::string& path = request.path;
  Json body;
  if (method == "POST") {
    auto parsed = parse_json(request.body);
    if (!parsed || !parsed->is_object()) return fail("invalid_input", "the body is not a JSON object");
    body = std::move(*parsed);
  }
  if (method == "POST" && path == "/auth/guests") return open_guest_session(body);
  if (method == "POST" && path == "/auth/challenges") return send_challenge(body, request.address);
  if (method == "POST" && path == "/auth/sessions") return open_account_session(body);

  constexpr std::string_view job_prefix = "/translations/";
  bool known = (method == "DELETE" && path == "/auth/session") || (method == "GET" && path == "/account") ||
               (method == "GET" && path == "/quota") || (method == "POST" && path == "/feedback") ||
               (method == "POST" && path == "/translations") ||
               ((method == "GET" || method == "DELETE") && path.starts_with(job_prefix));
  if (!known) return fail("not_found");

  Caller caller = TRY(authenticate(request));
  if (path == "/auth/session") return end_session(caller);
  if (path == "/account") return account(caller);
  if (path == "/quota") return quota(caller);
  if (path == "/feedback") return feedback(caller, body);
  if (path == "/translations") return submit(caller, body, request.idempotency_key);
  std::string id = path.substr(job_prefix.size());
  return method == "GET" ? look(caller, id) : cancel(caller, id);
}

Result<GatewayApi::Caller> GatewayApi::authenticate(const ApiRequest& request) {
  constexpr std::string_view scheme = "Bearer ";
  if (!request.authorization.starts_with(scheme)) return fail("session_expired", "no bearer token");
  std::string token_digest = digest(request.authorization.substr(scheme.size()));
  if (!per_token_.allow(token_digest)) return fail("rate_limited", "too many requests with this token");
  auto session = TRY(store_.session(token_digest, now_()));
  if (!session) return fail("session_expired");
  return Caller{std::move(*session)};
}

Result<ApiAnswer> GatewayApi::open_guest_session(const Json& body) {
  std::string device = TRY(uuid_member(body, "deviceId"));
  std::string token = TRY(new_token());
  std::int64_t expires = now_() + limits_.guest_session_seconds;
  TRY(store_.add_session(
      {.token_digest = digest(token), .guest = true, .principal = "guest:" + device, .device_id = device, .expires_at = expires}));
  return json(200, {{"sessionToken", token}, {"expiresAt", utc_text(expires)}});
}

Result<ApiAnswer> GatewayApi::send_challenge(const Json& body, const std::string& address) {
  std::string email = TRY(mailbox(TRY(text_member(body, "email"))));
  TRY(uuid_member(body, "deviceId"));
  std::int64_t now = now_();
  if (auto newest = TRY(store_.newest_challenge_time(email)); newest && now - *newest < limits_.resend_seconds) {
    return json(429, {{"code", "rate_limited"}, {"retryAfterSeconds", limits_.resend_seconds - (now - *newest)}});
  }
  if (TRY(store_.challenges_for_email_since(email, now - 3'600)) >= limits_.challenges_per_email_hour ||
      TRY(store_.challenges_from_address_since(address, now - 3'600)) >= limits_.challenges_per_address_hour) {
    return fail("rate_limited", "too many codes this hour");
  }
  std::string code = TRY(new_code());
  ChallengeRecord challenge{.id = TRY(new_uuid()).text(),
                            .email = email,
                            .address = address,
                            .salt = TRY(random_hex(16)),
                            .created_at = now,
                            .expires_at = now + limits_.code_seconds};
  challenge.code_digest = code_digest(challenge.salt, code);
  TRY(store_.add_challenge(challenge));
  TRY(mailer_.send_code(email, code));
  return json(200, {{"challengeId", challenge.id},
                    {"resendAfterSeconds", limits_.resend_seconds},
                    {"expiresAt", utc_text(challenge.expires_at)}});
}

Result<ApiAnswer> GatewayApi::open_account_session(const Json& body) {
  std::string challenge = TRY(text_member(body, "challengeId"));
  std::string code = TRY(text_member(body, "code"));
  std::string device = TRY(uuid_member(body, "deviceId"));
  std::string email;
  if (TRY(store_.redeem_challenge(challenge, code, now_(), limits_.code_attempts, email)) != Redemption::accepted) {
    return fail("invalid_code");
  }
  UserRecord user = TRY(store_.user_for_email(email, {TRY(new_uuid()).text(), email, TRY(random_hex(16))}));
  std::string token = TRY(new_token());
  std::int64_t expires = now_() + limits_.account_session_seconds;
  TRY(store_.add_session(
      {.token_digest = digest(token), .guest = false, .principal = user.id, .device_id = device, .expires_at = expires}));
  return json(200, {{"sessionToken", token}, {"userId", user.id}, {"expiresAt", utc_text(expires)}});
}

Result<ApiAnswer> GatewayApi::end_session(const Caller& caller) {
  if (caller.session.guest) return fail("session_expired", "a guest has no session to end");
  TRY(store_.end_session(caller.session.token_digest));
  return no_content;
}

Result<ApiAnswer> GatewayApi::account(const Caller& caller) {
  if (caller.session.guest) return json(200, {{"guest", true}});
  auto user = TRY(store_.user(caller.session.principal));
  if (!user) return fail("session_expired", "the account is gone");
  return json(200, {{"guest", false}, {"userId", user->id}, {"email", user->email}, {"avatarSeed", user->avatar_seed}});
}

Result<ApiAnswer> GatewayApi::quota(const Caller& caller) {
  std::int64_t now = now_();
  int limit = caller.session.guest ? limits_.guest_daily : limits_.account_daily;
  int remaining = std::max(0, limit - TRY(store_.used_on(caller.session.principal, beijing_day(now))));
  return json(200, {{"guest", caller.session.guest},
                    {"remaining", remaining},
                    {"limit", limit},
                    {"availability", remaining > 0 ? "ready" : "daily_limit"},
                    {"resetsAt", utc_text(next_beijing_midnight(now))}});
}

Result<ApiAnswer> GatewayApi::feedback(const Caller& caller, const Json& body) {
  if (caller.session.guest) return fail("unauthorized", "feedback needs an account");
  std::string message = TRY(text_member(body, "message"));
  if (is_blank(message)) return fail("invalid_input", "blank feedback");
  if (characters(message) > static_cast<std::size_t>(limits_.longest_feedback)) return fail("input_too_long");
  TRY(store_.add_feedback(caller.session.principal, message, now_()));
  return no_content;
}

Result<ApiAnswer> GatewayApi::submit(const Caller& caller, const Json& body, const std::string& idempotency_key) {
  auto key = parse_uuid(idempotency_key);
  if (!key) return fail("invalid_input", "the Idempotency-Key is not a UUID");
  JobRecord job{.key = {caller.session.principal, key->text()},
                .text = TRY(text_member(body, "text")),
                .source = TRY(text_member(body, "source")),
                .target = TRY(text_member(body, "target"))};
  if (is_blank(job.text) || job.target.empty()) return fail("invalid_input", "blank text or no target");
  if (characters(job.text) > static_cast<std::size_t>(limits_.longest_text)) return fail("input_too_long");
  job.request_digest = digest(dump_json(Json::array({job.text, job.source, job.target})));
  int limit = caller.session.guest ? limits_.guest_daily : limits_.account_daily;
  JobRecord stored;
  switch (TRY(store_.submit_job(job, beijing_day(now_()), limit, stored))) {
    case Submission::over_limit:
      return fail("daily_limit");
    case Submission::existing:
      return json(200, job_body(stored));
    case Submission::other_request:
      // The key is the client's name for one request; it does not start another.
      return json(422, {{"code", "invalid_input"}});
    case Submission::created:
      jobs_.enqueue(job.key);
      return json(202, job_body(stored));
  }
  return fail("gateway_unavailable", "unknown submission outcome");
}

Result<ApiAnswer> GatewayApi::look(const Caller& caller, const std::string& id) {
  auto key = parse_uuid(id);
  if (!key) return fail("not_found");
  auto job = TRY(store_.job({caller.session.principal, key->text()}));
  if (!job) return fail("not_found");
  return json(200, job_body(*job));
}

Result<ApiAnswer> GatewayApi::cancel(const Caller& caller, const std::string& id) {
  auto key = parse_uuid(id);
  if (!key) return fail("not_found");
  JobKey job_key{caller.session.principal, key->text()};
  auto job = TRY(store_.cancel_job(job_key));
  if (!job) return fail("not_found");
  jobs_.stop(job_key);
  return json(200, job_body(*job));
}

}  // namespace quilo::gateway
