// SPDX-License-Identifier: MIT
#include "gateway/api.h"

#include <algorithm>
#include <cctype>
#include <iostream>

#include "core/unicode_text.h"
#include "core/uuid.h"
#include "gateway/beijing_day.h"
#include "gateway/secrets.h"

namespace quilo::gateway {

namespace {

// A code no client knows is the gateway itself failing (the database, the
// random source): logged here, and answered as unavailable.
ApiAnswer error_answer(const Error& error) {
  // An empty optional means the code has no client status; the message goes only to the log and
  // never into the body, which carries only the code.
  auto status = status_of_error(error.code);
  if (!status) {
    std::cerr << "quilo-gateway: " << error.code << ": " << error.message << "\n";
    return {503, Json{{"code", "gateway_unavailable"}}};
  }
  return {*status, Json{{"code", error.code}}};
}

ApiAnswer json(int status, Json body) { return {status, std::move(body)}; }
// The one answer without a body, kept as the only 204 so that a 204 never carries a body.
const ApiAnswer no_content{204, std::nullopt};

// The string member `key` of an object body, or "invalid_input".
Result<std::string> text_member(const Json& body, const char* key) {
  // A body that is not an object, lacks the key, or holds a non-string all give the same
  // invalid_input, so the caller learns only which member was wanted.
  if (!body.is_object() || !body.contains(key) || !body[key].is_string()) {
    return fail("invalid_input", std::string("missing text member ") + key);
  }
  std::string value = body[key].get<std::string>();
  // Invalid UTF-8 is refused here, so what is stored and later counted in code points is always
  // valid text.
  if (!is_valid_utf8(value)) return fail("invalid_input", std::string(key) + " is not UTF-8");
  return value;
}

Result<std::string> uuid_member(const Json& body, const char* key) {
  std::string value = TRY(text_member(body, key));
  // The result is parse_uuid's text() of the value, not the string as sent; a value that does not
  // parse fails with parse_uuid's own error.
  return TRY(parse_uuid(value)).text();
}

// The address in a form that tells one mailbox from another: trimmed of
// ASCII spaces and lower-cased; "invalid_input" when it cannot be one.
Result<std::string> mailbox(std::string email) {
  auto space = [](unsigned char c) { return std::isspace(c) != 0; };
  while (!email.empty() && space(email.back())) email.pop_back();
  email.erase(email.begin(), std::ranges::find_if_not(email, space));
  // Each byte is taken as unsigned char, so bytes above 0x7f are a valid argument to std::tolower.
  std::ranges::transform(email, email.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  auto at = email.find('@');
  // Spaces, control bytes and DEL inside the trimmed address make it not plain.
  bool plain = std::ranges::none_of(email, [](unsigned char c) { return c <= ' ' || c == 0x7f; });
  // At most 254 bytes and exactly one '@', neither first nor last: "a@b" passes, while "@b", "a@"
  // and "a@@b" all fail.
  if (email.size() > 254 || !plain || at == std::string::npos || at == 0 || at + 1 == email.size() ||
      email.find('@', at + 1) != std::string::npos) {
    return fail("invalid_input", "not an e-mail address");
  }
  return email;
}

// Translation and error appear only when the job record has them, so a queued job answers just id
// and state.
Json job_body(const JobRecord& job) {
  Json body{{"id", job.key.id}, {"state", job_state_name(job.state)}};
  if (job.translation) body["translation"] = *job.translation;
  if (job.error_code) body["error"] = {{"code", *job.error_code}};
  return body;
}

}  // namespace

// One request as its handler sees it.
struct GatewayApi::Call {
  const ApiRequest& request;
  Json body;                             // the parsed body of a POST; null otherwise
  std::optional<SessionRecord> session;  // the caller's, on a route that needs one
  std::string id;                        // the rest of the path, on a route that takes an id
};

struct GatewayApi::Route {
  std::string_view method;
  std::string_view path;  // the whole path or, when it ends in "/", what comes before an id
  bool needs_session;
  Result<ApiAnswer> (GatewayApi::*handle)(const Call&);
};

// Every request below "/v1" is answered by one of these; any other method
// or path is "not_found" before its caller is looked at.
const GatewayApi::Route* GatewayApi::route_for(std::string_view method, std::string_view path) {
  // First match wins. Entries ending in "/" match any path with that prefix, so the id may be
  // empty or hold further slashes; look and cancel reject such ids through parse_uuid.
  static constexpr Route routes[] = {
      {"POST", "/auth/guests", false, &GatewayApi::open_guest_session},
      {"POST", "/auth/challenges", false, &GatewayApi::send_challenge},
      {"POST", "/auth/sessions", false, &GatewayApi::open_account_session},
      {"DELETE", "/auth/session", true, &GatewayApi::end_session},
      {"GET", "/account", true, &GatewayApi::account},
      {"GET", "/quota", true, &GatewayApi::quota},
      {"POST", "/feedback", true, &GatewayApi::feedback},
      {"POST", "/translations", true, &GatewayApi::submit},
      {"GET", "/translations/", true, &GatewayApi::look},
      {"DELETE", "/translations/", true, &GatewayApi::cancel},
  };
  for (const Route& route : routes) {
    // GET "/translations/abc" matches "/translations/" with id "abc"; POST "/translations/" does
    // not match POST "/translations", which needs the exact path.
    bool takes_id = route.path.ends_with('/');
    if (route.method == method && (takes_id ? path.starts_with(route.path) : path == route.path)) return &route;
  }
  return nullptr;
}

ApiAnswer GatewayApi::handle(const ApiRequest& request) {
  // Every error, from any handler or the store, becomes an answer here, so handle always returns a
  // status.
  auto answer = dispatch(request);
  return answer ? std::move(*answer) : error_answer(answer.error());
}

Result<ApiAnswer> GatewayApi::dispatch(const ApiRequest& request) {
  // The address limit comes before parsing and routing, so every request counts against it, even
  // one that will answer not_found.
  if (!per_address_.allow(request.address)) return fail("rate_limited", "too many requests from this address");
  Call call{.request = request, .body = nullptr, .session = std::nullopt, .id = ""};
  // POST bodies are parsed before the route is looked up, so a POST with a bad body to an unknown
  // path answers invalid_input rather than not_found.
  if (request.method == "POST") {
    auto parsed = parse_json(request.body);
    if (!parsed || !parsed->is_object()) return fail("invalid_input", "the body is not a JSON object");
    call.body = std::move(*parsed);
  }
  const Route* route = route_for(request.method, request.path);
  if (!route) return fail("not_found");
  // Only routes that need a session reach authenticate, so only they count against the per-token
  // limit.
  if (route->needs_session) call.session = TRY(authenticate(request));
  // The id is whatever follows the route's prefix; routes without a trailing "/" keep the empty
  // id.
  if (route->path.ends_with('/')) call.id = request.path.substr(route->path.size());
  return (this->*route->handle)(call);
}

Result<SessionRecord> GatewayApi::authenticate(const ApiRequest& request) {
  constexpr std::string_view scheme = "Bearer ";
  // The scheme must match "Bearer " exactly, case and space included; anything else is treated
  // like an expired session.
  if (!request.authorization.starts_with(scheme)) return fail("session_expired", "no bearer token");
  // Only the token's digest is used from here on: as the per-token limiter's key and for the store
  // lookup.
  std::string token_digest = digest(request.authorization.substr(scheme.size()));
  if (!per_token_.allow(token_digest)) return fail("rate_limited", "too many requests with this token");
  // The store is given the current time and decides whether the session has expired; an empty
  // result is answered below as session_expired.
  auto session = TRY(store_.session(token_digest, now_()));
  if (!session) return fail("session_expired");
  return std::move(*session);
}

Result<ApiAnswer> GatewayApi::open_guest_session(const Call& call) {
  std::string device = TRY(uuid_member(call.body, "deviceId"));
  std::string token = TRY(new_token());
  std::int64_t expires = now_() + limits_.guest_session_seconds;
  // The principal is "guest:" plus the device id, so every guest session from one device shares
  // one principal and one daily count.
  TRY(store_.add_session(
      {.token_digest = digest(token), .guest = true, .principal = "guest:" + device, .device_id = device, .expires_at = expires}));
  return json(200, {{"sessionToken", token}, {"expiresAt", utc_text(expires)}});
}

Result<ApiAnswer> GatewayApi::send_challenge(const Call& call) {
  std::string email = TRY(mailbox(TRY(text_member(call.body, "email"))));
  TRY(uuid_member(call.body, "deviceId"));
  std::int64_t now = now_();
  // Example: now 1000, newest code at 970, resend_seconds 60; the answer is 429 with
  // retryAfterSeconds 30. It is built directly so it can carry that extra member.
  if (auto newest = TRY(store_.newest_challenge_time(email)); newest && now - *newest < limits_.resend_seconds) {
    return json(429, {{"code", "rate_limited"}, {"retryAfterSeconds", limits_.resend_seconds - (now - *newest)}});
  }
  // Both hourly caps count challenges created in the last 3600 seconds, one per address, one per
  // network address.
  if (TRY(store_.challenges_for_email_since(email, now - 3'600)) >= limits_.challenges_per_email_hour ||
      TRY(store_.challenges_from_address_since(call.request.address, now - 3'600)) >=
          limits_.challenges_per_address_hour) {
    return fail("rate_limited", "too many codes this hour");
  }
  std::string code = TRY(new_code());
  ChallengeRecord challenge{.id = TRY(new_uuid()).text(),
                            .email = email,
                            .address = call.request.address,
                            .salt = TRY(random_hex(16)),
                            .created_at = now,
                            .expires_at = now + limits_.code_seconds};
  challenge.code_digest = code_digest(challenge.salt, code);
  // The challenge is stored before the mail goes out, so a failed send still leaves it stored and
  // counted by the caps above; only the salted digest of the code is kept.
  TRY(store_.add_challenge(challenge));
  TRY(mailer_.send_code(email, code));
  return json(200, {{"challengeId", challenge.id},
                    {"resendAfterSeconds", limits_.resend_seconds},
                    {"expiresAt", utc_text(challenge.expires_at)}});
}

Result<ApiAnswer> GatewayApi::open_account_session(const Call& call) {
  std::string challenge = TRY(text_member(call.body, "challengeId"));
  std::string code = TRY(text_member(call.body, "code"));
  std::string device = TRY(uuid_member(call.body, "deviceId"));
  std::string email;
  // redeem_challenge fills email only when it accepts; every other outcome answers the same
  // invalid_code.
  if (TRY(store_.redeem_challenge(challenge, code, now_(), limits_.code_attempts, email)) != Redemption::accepted) {
    return fail("invalid_code");
  }
  // A fresh id and avatar seed are drawn before the lookup, even when the address already has a
  // user; the returned record is the one used.
  UserRecord user = TRY(store_.user_for_email(email, {TRY(new_uuid()).text(), email, TRY(random_hex(16))}));
  std::string token = TRY(new_token());
  std::int64_t expires = now_() + limits_.account_session_seconds;
  TRY(store_.add_session(
      {.token_digest = digest(token), .guest = false, .principal = user.id, .device_id = device, .expires_at = expires}));
  return json(200, {{"sessionToken", token}, {"userId", user.id}, {"expiresAt", utc_text(expires)}});
}

Result<ApiAnswer> GatewayApi::end_session(const Call& call) {
  const SessionRecord& session = *call.session;
  // Guest sessions can only expire; asking to end one answers session_expired.
  if (session.guest) return fail("session_expired", "a guest has no session to end");
  TRY(store_.end_session(session.token_digest));
  return no_content;
}

Result<ApiAnswer> GatewayApi::account(const Call& call) {
  const SessionRecord& session = *call.session;
  if (session.guest) return json(200, {{"guest", true}});
  auto user = TRY(store_.user(session.principal));
  if (!user) return fail("session_expired", "the account is gone");
  return json(200, {{"guest", false}, {"userId", user->id}, {"email", user->email}, {"avatarSeed", user->avatar_seed}});
}

Result<ApiAnswer> GatewayApi::quota(const Call& call) {
  const SessionRecord& session = *call.session;
  std::int64_t now = now_();
  int limit = session.guest ? limits_.guest_daily : limits_.account_daily;
  // The clamp shows a use count above the limit as 0 remaining, never a negative number.
  int remaining = std::max(0, limit - TRY(store_.used_on(session.principal, beijing_day(now))));
  return json(200, {{"guest", session.guest},
                    {"remaining", remaining},
                    {"limit", limit},
                    {"availability", remaining > 0 ? "ready" : "daily_limit"},
                    {"resetsAt", utc_text(next_beijing_midnight(now))}});
}

Result<ApiAnswer> GatewayApi::feedback(const Call& call) {
  const SessionRecord& session = *call.session;
  if (session.guest) return fail("unauthorized", "feedback needs an account");
  std::string message = TRY(text_member(call.body, "message"));
  if (is_blank(message)) return fail("invalid_input", "blank feedback");
  // Length is counted in code points, not bytes, against longest_feedback.
  if (code_point_count(message) > static_cast<std::size_t>(limits_.longest_feedback)) return fail("input_too_long");
  TRY(store_.add_feedback(session.principal, message, now_()));
  return no_content;
}

Result<ApiAnswer> GatewayApi::submit(const Call& call) {
  const SessionRecord& session = *call.session;
  auto key = parse_uuid(call.request.idempotency_key);
  // The Idempotency-Key is checked before any body member, so a bad key answers first.
  if (!key) return fail("invalid_input", "the Idempotency-Key is not a UUID");
  JobRecord job{.key = {session.principal, key->text()},
                .text = TRY(text_member(call.body, "text")),
                .source = TRY(text_member(call.body, "source")),
                .target = TRY(text_member(call.body, "target"))};
  // Only the target must be non-empty; an empty source is accepted and passed on.
  if (is_blank(job.text) || job.target.empty()) return fail("invalid_input", "blank text or no target");
  if (code_point_count(job.text) > static_cast<std::size_t>(limits_.longest_text)) return fail("input_too_long");
  // The digest covers the three fields as a JSON array, so a reused key with different text,
  // source or target is told apart, and ("ab","c") does not collide with ("a","bc").
  job.request_digest = digest(dump_json(Json::array({job.text, job.source, job.target})));
  int limit = session.guest ? limits_.guest_daily : limits_.account_daily;
  JobRecord stored;
  // submit_job picks one of four outcomes from the job, the Beijing day number and the limit, and
  // fills stored with the record to answer with.
  switch (TRY(store_.submit_job(job, beijing_day(now_()), limit, stored))) {
    case Submission::over_limit:
      return fail("daily_limit");
    // The same key with the same request answers 200 with the stored job as it stands now and is
    // not queued again.
    case Submission::existing:
      return json(200, job_body(stored));
    case Submission::other_request:
      // The key is the client's name for one request; it does not start another.
      return json(422, {{"code", "invalid_input"}});
    case Submission::created:
      // Only a newly created job is handed to the runner.
      jobs_.enqueue(job.key);
      return json(202, job_body(stored));
  }
  // Reached only if submit_job returns a value outside the four cases above.
  return fail("gateway_unavailable", "unknown submission outcome");
}

Result<ApiAnswer> GatewayApi::look(const Call& call) {
  const SessionRecord& session = *call.session;
  auto key = parse_uuid(call.id);
  // An id that is not a UUID answers the same not_found as a job that does not exist.
  if (!key) return fail("not_found");
  // Jobs are keyed by principal and id, so a caller finds only jobs its own principal submitted.
  auto job = TRY(store_.job({session.principal, key->text()}));
  if (!job) return fail("not_found");
  return json(200, job_body(*job));
}

Result<ApiAnswer> GatewayApi::cancel(const Call& call) {
  const SessionRecord& session = *call.session;
  auto key = parse_uuid(call.id);
  if (!key) return fail("not_found");
  JobKey job_key{session.principal, key->text()};
  auto job = TRY(store_.cancel_job(job_key));
  if (!job) return fail("not_found");
  // The store records the cancellation and returns the job first; only then is the runner asked to
  // stop any work on it. The answer shows the job as cancel_job returned it.
  jobs_.stop(job_key);
  return json(200, job_body(*job));
}

}  // namespace quilo::gateway
