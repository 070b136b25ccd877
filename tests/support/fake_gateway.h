// SPDX-License-Identifier: MIT
// A stand-in for the official gateway: a real HTTPS server on loopback that
// keeps guests, e-mail challenges, account sessions and translation jobs in
// memory, and lets a test script the answer of any request instead. Every
// request is recorded. A job is "queued" when submitted and "completed" when
// first looked at, translated as "<target>:<text>".
#pragma once

#include <chrono>
#include <deque>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "core/json.h"
#include "support/https_server.h"

namespace quilo::test {

class FakeGateway {
 public:
  // The code every e-mail challenge accepts.
  static constexpr const char* kCode = "123456";

  struct Answer {
    int status = 200;
    std::string body;  // sent as application/json; empty with 204
    std::chrono::milliseconds delay{0};
    bool usual = false;  // the gateway's usual answer, only after `delay`
  };
  struct Received {
    std::string method, path, authorization, idempotency_key;
    Json body;  // null when there was none or it was not JSON
  };

  // Binds an ephemeral loopback port; "test_server_failed" otherwise.
  Result<void> start();
  // Stops first, joining its handlers: one may still answer a request its
  // client gave up on, and must not meet the records below half-destroyed.
  ~FakeGateway() { stop(); }
  // Goes away: connections are refused from now on, as from a gateway that
  // cannot be reached.
  void stop() { server_.stop(); }
  // "https://127.0.0.1:<port>/v1".
  std::string base_url() const;
  const std::filesystem::path& ca_file() const { return server_.ca_file(); }

  // The next request `method` `path` (path below /v1, e.g. "/auth/guests")
  // gets `answer` instead of the usual behaviour; several queue up.
  void script(const std::string& method, const std::string& path, Answer answer);
  // The user id the gateway gives `email` when it signs in.
  std::string user_id_for(const std::string& email);
  // Whether the account session with this token is still open here.
  bool session_open(const std::string& token);
  std::vector<Received> received();

 private:
  void handle(const httplib::Request& request, httplib::Response& response);
  Answer behave(const std::string& method, const std::string& path, const std::string& token,
                const std::string& idempotency_key, const Json& body);

  HttpsServer server_;
  std::mutex mutex_;
  std::map<std::string, std::deque<Answer>> scripted_;      // "METHOD path" → answers
  std::map<std::string, std::string> challenges_;           // challenge id → e-mail
  std::map<std::string, std::string> account_sessions_;     // token → e-mail
  std::set<std::string> guest_sessions_;
  std::map<std::string, std::string> user_ids_;             // e-mail → user id
  std::map<std::string, std::string> jobs_;                 // translation job id → its translation
  std::vector<Received> received_;
  int issued_ = 0;
};

}  // namespace quilo::test
