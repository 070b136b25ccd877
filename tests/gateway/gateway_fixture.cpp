// SPDX-License-Identifier: MIT
#include "gateway_fixture.h"

#include <gtest/gtest.h>

#include <cctype>
#include <chrono>

#include "gateway/sqlite_database.h"

namespace quilo::test {

// Empty when there is no body, when the body is not a JSON object, or when the object has no
// "code".
std::string code_of(const gateway::ApiAnswer& answer) {
  return answer.body && answer.body->is_object() ? answer.body->value("code", "") : "";
}

// Parts are built in the order they depend on each other. The provider starts first so the HTTP
// client can trust its CA file; the engine sends through that client. The store's database is
// wrapped in ObservedDatabase, which counts writes in writes_ for finished_job. The runner takes
// the store, the engine and the manual clock, and the API takes them all.
GatewayFixture::GatewayFixture(gateway::ApiLimits limits, std::string upstream,
                               std::unique_ptr<gateway::SqlDatabase> database) {
  EXPECT_TRUE(provider_.start());
  std::vector<std::filesystem::path> authorities{provider_.ca_file()};
  http_ = std::make_unique<CurlHttpClient>(CurlHttpClient::with_extra_ca(authorities).value());
  engine_ = std::make_unique<gateway::ChatCompletionsEngine>(
      *http_, gateway::ChatCompletionsUpstream{
                  .endpoint = upstream.empty() ? provider_.endpoint() : upstream, .key = "test-key", .model = "m"});
  // With no database given, state goes to gateway.sqlite3 in the fixture's own folder.
  if (!database) database = gateway::SqliteDatabase::open(folder_.path() / "gateway.sqlite3").value();
  store_ = gateway::GatewayStore::open(std::make_unique<ObservedDatabase>(std::move(database), writes_)).value();
  // One worker, so a job that never lets go of it holds up the next one.
  jobs_ = std::make_unique<gateway::JobRunner>(*store_, *engine_, metrics_, clock_, 1,
                                               gateway::RetryPolicy{.attempts = 3, .first_backoff = kBackoff});
  mailer_ = std::make_unique<gateway::PrintingMailer>(mail_);
  // The API reads its time through now_, so advance() moves the API's calendar while leaving the
  // job runner's clock_ as it is.
  api_ = std::make_unique<gateway::GatewayApi>(*store_, *jobs_, *mailer_, limits, [this] { return now_.load(); });
}

GatewayFixture::~GatewayFixture() = default;

gateway::ApiAnswer GatewayFixture::call(const std::string& method, const std::string& path, const std::string& token,
                                        const Json& body, const std::string& idempotency_key,
                                        const std::string& address) {
  // An empty token sends no Bearer header, and a null body goes as an empty body rather than the
  // text "null".
  return api_->handle({.method = method,
                       .path = path,
                       .authorization = token.empty() ? "" : "Bearer " + token,
                       .idempotency_key = idempotency_key,
                       .body = body.is_null() ? "" : dump_json(body),
                       .address = address});
}

std::string GatewayFixture::guest() {
  auto answer = call("POST", "/auth/guests", "", {{"deviceId", kDevice}});
  EXPECT_EQ(answer.status, 200);
  // value() throws when the answer has no body, which ends the test.
  return answer.body.value().value("sessionToken", "");
}

std::string GatewayFixture::code_sent_to(const std::string& email) const {
  // Codes go to the address as the gateway keeps it, in lower case.
  std::string mailbox = email;
  // The cast to unsigned char keeps tolower defined for bytes above 127.
  for (char& c : mailbox) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  std::istringstream lines(mail_.str());
  std::string code;
  // Each mail line is read as one JSON object, and lines that do not parse are skipped. The code
  // is overwritten on each match, so the last code sent to the address is the one returned.
  for (std::string line; std::getline(lines, line);) {
    Json sent = parse_json(line).value_or(Json());
    if (sent.is_object() && sent.value("email", "") == mailbox) code = sent.value("code", "");
  }
  return code;
}

std::string GatewayFixture::sign_in(const std::string& email) {
  auto challenge = call("POST", "/auth/challenges", "", {{"email", email}, {"deviceId", kDevice}});
  EXPECT_EQ(challenge.status, 200) << dump_json(challenge.body.value_or(nullptr));
  auto session = call("POST", "/auth/sessions", "",
                      {{"challengeId", challenge.body.value().value("challengeId", "")},
                       {"code", code_sent_to(email)},
                       {"deviceId", kDevice}});
  EXPECT_EQ(session.status, 200) << dump_json(session.body.value_or(nullptr));
  return session.body.value().value("sessionToken", "");
}

Json GatewayFixture::finished_job(const std::string& token, const std::string& id) {
  Json job;
  std::uint64_t seen = 0;
  // The write count is taken before each read, so a write that lands between the read and the wait
  // already counts past seen, and await_after does not wait for it.
  do {
    seen = writes_->count();
    job = call("GET", "/translations/" + id, token).body.value_or(nullptr);
    std::string state = job.is_object() ? job.value("state", "") : "";
    if (state != "queued" && state != "running") return job;
  } while (writes_->await_after(seen, std::chrono::seconds(10)));
  return job;
}

void GatewayFixture::pass_back_offs(int count) {
  for (int attempt = 0; attempt < count; ++attempt) {
    // Two waiters are awaited before advancing, so the time moves only once the back-off has
    // actually begun.
    clock_.await_waiters(2);  // the runner's sweep, and the back-off
    // Each wait doubles: with kBackoff at 20 ms, the first advance is 20 ms, then 40, then 80.
    clock_.advance(kBackoff * (1 << attempt));
  }
}

}  // namespace quilo::test
