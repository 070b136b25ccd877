// SPDX-License-Identifier: MIT
// Two quilo-gateway processes on one PostgreSQL server, as behind a load
// balancer. Jobs are submitted to both; one instance is killed with SIGKILL
// while its upstream calls hang, and the other takes its jobs over once
// their leases run out. Each instance has an upstream port of its own, so
// the test knows who asked for what.
#include <gtest/gtest.h>
#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <regex>
#include <fstream>
#include <thread>

#include "core/child_process.h"
#include "core/clock.h"
#include "core/json.h"
#include "support/temp_dir.h"
#include "throwaway_postgres.h"

namespace quilo::test {
namespace {

using namespace std::chrono_literals;

// A chat-completions upstream on two loopback ports: "hanging" holds every
// request until the test ends, "answering" translates "text job-N" as
// "译 job-N". Counts the calls each job got on each port.
class CountingUpstream {
 public:
  CountingUpstream() {
    for (bool hangs : {true, false}) {
      auto& server = hangs ? hanging_ : answering_;
      server.Post(".*", [this, hangs](const httplib::Request& request, httplib::Response& response) {
        std::smatch job;
        std::regex_search(request.body, job, std::regex("job-[0-9]+"));
        std::unique_lock lock(mutex_);
        ++calls_[job.str()][hangs];
        if (hangs) {
          released_.wait(lock, [&] { return ending_; });
          return;
        }
        response.set_content(dump_json(Json{{"choices", Json::array({{{"finish_reason", "stop"},
                                                                       {"message",
                                                                        {{"role", "assistant"},
                                                                         {"content", "译 " + job.str()}}}}})}}),
                             "application/json");
      });
      ports_.push_back(server.bind_to_any_port("127.0.0.1"));
      threads_.emplace_back([&server] { server.listen_after_bind(); });
    }
  }
  ~CountingUpstream() {
    {
      std::lock_guard lock(mutex_);
      ending_ = true;
    }
    released_.notify_all();
    hanging_.stop();
    answering_.stop();
  }
  std::string url(bool hangs) const {
    return "http://127.0.0.1:" + std::to_string(ports_[hangs ? 0 : 1]) + "/v1/chat/completions";
  }
  // Calls per job: {on the answering port, on the hanging port}.
  std::map<std::string, std::map<bool, int>> calls() const {
    std::lock_guard lock(mutex_);
    return calls_;
  }
  int hanging_calls() const {
    std::lock_guard lock(mutex_);
    int held = 0;
    for (const auto& [job, by_port] : calls_) held += by_port.contains(true) ? by_port.at(true) : 0;
    return held;
  }

 private:
  httplib::Server hanging_, answering_;
  std::vector<int> ports_;
  mutable std::mutex mutex_;
  std::condition_variable released_;
  bool ending_ = false;
  std::map<std::string, std::map<bool, int>> calls_;
  std::vector<std::jthread> threads_;
};

int free_port() {
  int s = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{.sin_family = AF_INET, .sin_port = 0, .sin_addr = {htonl(INADDR_LOOPBACK)}, .sin_zero = {}};
  bind(s, reinterpret_cast<sockaddr*>(&address), sizeof address);
  socklen_t length = sizeof address;
  getsockname(s, reinterpret_cast<sockaddr*>(&address), &length);
  close(s);
  return ntohs(address.sin_port);
}

// One quilo-gateway process, killed with SIGKILL at the latest when it goes
// out of scope.
class Instance {
 public:
  Instance(const std::filesystem::path& folder, const std::string& name, const std::string& database,
           const std::string& upstream, int workers)
      : port_(free_port()), client_("127.0.0.1", port_) {
    std::filesystem::path key = folder / (name + ".key"), config = folder / (name + ".json");
    std::ofstream(key) << "upstream-key\n";
    std::ofstream(config) << dump_json(
        Json{{"listen", {{"host", "127.0.0.1"}, {"port", port_}}},
             {"database", database},
             {"leaseSeconds", 2},
             {"workers", workers},
             {"limits", {{"guestDaily", 1000}, {"tokenBurst", 1000}, {"tokenPerSecond", 1000}}},
             {"engines", Json::array({{{"kind", "chat-completions"},
                                       {"url", upstream},
                                       {"keyFile", key.string()},
                                       {"model", "m"},
                                       {"pairs", Json::array({"*"})}}})}});
    start_child_process({.argv = {QUILO_GATEWAY_PROGRAM, "--config", config.string()}}, clock_, kill_.get_token(),
                        [](const Result<ChildOutput>&) {});
    client_.set_read_timeout(20s);
  }
  ~Instance() { kill(); }
  void kill() { kill_.request_stop(); }

  // Whether /health answered within a generous wait.
  bool ready() {
    for (auto deadline = std::chrono::steady_clock::now() + 30s; std::chrono::steady_clock::now() < deadline;
         std::this_thread::sleep_for(50ms)) {
      if (auto answer = client_.Get("/health"); answer && answer->status == 200) return true;
    }
    return false;
  }
  // The answer's status and body; status 0 when nothing came back.
  std::pair<int, Json> call(const std::string& method, const std::string& path, const std::string& token,
                            const Json& body = nullptr, const std::string& key = "") {
    httplib::Headers headers;
    if (!token.empty()) headers.emplace("Authorization", "Bearer " + token);
    if (!key.empty()) headers.emplace("Idempotency-Key", key);
    auto answer = method == "GET" ? client_.Get("/v1" + path, headers)
                                  : client_.Post("/v1" + path, headers, dump_json(body), "application/json");
    if (!answer) return {0, nullptr};
    return {answer->status, parse_json(answer->body).value_or(Json())};
  }

 private:
  int port_;
  httplib::Client client_;
  SystemClock clock_;
  std::stop_source kill_;
};

std::string job_id(int n) {
  char id[37];
  std::snprintf(id, sizeof id, "00000000-0000-4000-8000-%012d", n);
  return id;
}

TEST(GatewayInstances, JobsOfAKilledInstanceAreTakenOverAndEachCompletesOnce) {
  auto postgres = ThrowawayPostgres::start();
  ASSERT_TRUE(postgres) << postgres.error().message;
  auto database = (*postgres)->fresh_database();
  ASSERT_TRUE(database) << database.error().message;
  TempDir folder;
  CountingUpstream upstream;
  // The first to start makes the schema; the second waits for it.
  Instance doomed(folder.path(), "doomed", *database, upstream.url(true), 2);
  Instance survivor(folder.path(), "survivor", *database, upstream.url(false), 4);
  ASSERT_TRUE(doomed.ready());
  ASSERT_TRUE(survivor.ready());

  auto [status, session] = doomed.call("POST", "/auth/guests", "", {{"deviceId", "6f1c2b9e-3d4a-4c5b-8e7f-0a1b2c3d4e5f"}});
  ASSERT_EQ(status, 200);
  std::string token = session.value("sessionToken", "");
  constexpr int kJobs = 20;
  for (int n = 0; n < kJobs; ++n) {
    Instance& to = n % 2 ? survivor : doomed;
    ASSERT_EQ(to.call("POST", "/translations", token,
                      {{"text", "text job-" + std::to_string(n)}, {"source", "en"}, {"target", "zh-Hans"}}, job_id(n))
                  .first,
              202)
        << n;
  }
  // Each of the doomed instance's two workers holds a job upstream.
  for (auto deadline = std::chrono::steady_clock::now() + 20s;
       upstream.hanging_calls() < 2 && std::chrono::steady_clock::now() < deadline;) {
    std::this_thread::sleep_for(20ms);
  }
  ASSERT_EQ(upstream.hanging_calls(), 2);
  doomed.kill();

  for (int n = 0; n < kJobs; ++n) {
    Json job;
    for (auto deadline = std::chrono::steady_clock::now() + 25s; std::chrono::steady_clock::now() < deadline;
         std::this_thread::sleep_for(50ms)) {
      job = survivor.call("GET", "/translations/" + job_id(n), token).second;
      if (job.value("state", "") != "queued" && job.value("state", "") != "running") break;
    }
    EXPECT_EQ(job.value("state", ""), "completed") << n << ": " << dump_json(job);
    EXPECT_EQ(job.value("translation", ""), "译 job-" + std::to_string(n));
  }
  int taken_over = 0;
  for (const auto& [job, by_port] : upstream.calls()) {
    bool held = by_port.contains(true);
    EXPECT_EQ(by_port.contains(false) ? by_port.at(false) : 0, 1) << job << " went upstream once from the survivor";
    if (held) {
      EXPECT_EQ(by_port.at(true), 1) << job;
      ++taken_over;
    }
  }
  EXPECT_EQ(upstream.calls().size(), static_cast<std::size_t>(kJobs));
  EXPECT_EQ(taken_over, 2) << "only the jobs the killed instance held went upstream twice";
  auto [quota_status, quota] = survivor.call("GET", "/quota", token);
  EXPECT_EQ(quota_status, 200);
  EXPECT_EQ(quota.value("remaining", -1), 1000 - kJobs) << "each job counted once: " << dump_json(quota);
}

}  // namespace
}  // namespace quilo::test
