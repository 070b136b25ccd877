// SPDX-License-Identifier: MIT
// Threads the command side holds with 50 translations in flight (42 official
// jobs that stay "queued", 8 personal requests whose provider stalls: as
// many as the fake provider serves at once), and
// how fast get_quota is answered meanwhile. The fake gateway and provider run
// in this process too, so the figures include their threads; the difference
// between the two is what the translations cost.
#include <fstream>
#include <future>
#include <string>
#include <thread>

#include "core/uuid.h"
#include "latency.h"
#include "support/slow_services.h"

using namespace quilo;

namespace {

int threads_of_this_process() {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);) {
    if (line.starts_with("Threads:")) return std::stoi(line.substr(8));
  }
  return -1;
}

bool answered_ok(Dispatcher& dispatcher, std::string_view name, const Json& args) {
  auto answer = std::make_shared<std::promise<bool>>();
  auto answered = answer->get_future();
  dispatcher.invoke(name, {.body = args.dump()},
                    [answer](Answer a) { answer->set_value(a.status == Answer::Status::ok); });
  return answered.get();
}

}  // namespace

int main() {
  constexpr int kJobs = 42, kStalled = 8;
  SystemClock clock;
  // The program's own pool size.
  auto rig = test::SlowServices::start(clock, std::max(4u, std::thread::hardware_concurrency()));
  if (!rig) return 1;
  auto& services = **rig;
  std::vector<std::string> ids;
  for (int i = 0; i < kJobs + kStalled; ++i) ids.push_back(new_uuid()->text());
  for (int i = 0; i < kJobs; ++i) {
    for (int poll = 0; poll < 200; ++poll) {
      services.gateway.script("GET", "/translations/" + ids[i], {200, R"({"state":"queued"})"});
    }
  }
  for (int i = 0; i < kStalled; ++i) services.provider.script({.body = "{}", .delay = std::chrono::hours(1)});
  Dispatcher& dispatcher = services.dispatcher();
  if (!answered_ok(dispatcher, "get_quota", Json::object())) return 1;  // the guest session, made once
  const int idle = threads_of_this_process();

  for (int i = 0; i < kJobs + kStalled; ++i) {
    if (!answered_ok(dispatcher, "translate", test::SlowServices::translate_args(ids[i], i < kJobs))) return 1;
  }
  auto submitted = [&] {
    int n = 0;
    for (const auto& r : services.gateway.received()) n += r.method == "POST" && r.path == "/translations";
    return n;
  };
  while (submitted() < kJobs || services.provider.received().size() < static_cast<std::size_t>(kStalled)) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  const int in_flight = threads_of_this_process();
  std::printf("threads of this process: %d idle, %d with %d translations in flight (%zu still running)\n", idle,
              in_flight, kJobs + kStalled, services.pipeline().active().size());
  bench::measure("get_quota with the translations in flight", 200, 10,
                 [&] { return answered_ok(dispatcher, "get_quota", Json::object()); });
}
