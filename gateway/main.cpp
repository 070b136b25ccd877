// SPDX-License-Identifier: MIT
// quilo-gateway: the official translation service.
//
// Development contract:
//   quilo-gateway --dev [--port N] [--data-dir DIR] [--upstream-url URL
//                 --upstream-key KEY] [--upstream-ca FILE] [--upstream-model NAME]
//                 [--guest-daily-limit N] [--account-daily-limit N]
// serves HTTPS on 127.0.0.1 with a certificate made for the run and prints
// {"baseUrl": "https://127.0.0.1:<port>/v1", "caFile": "<path>"} as its first
// line, then one line {"email", "code"} for every e-mail code. It translates
// through the chat-completions upstream, or Apertium when none is given, and
// runs until its standard input closes or it gets SIGTERM.
#include <signal.h>
#include <stdlib.h>
#include <unistd.h>

#include <cerrno>

#include <ctime>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <string_view>
#include <thread>

#include "core/http_client.h"
#include "gateway/api.h"
#include "gateway/apertium_engine.h"
#include "gateway/chat_completions_engine.h"
#include "gateway/code_mailer.h"
#include "gateway/http_service.h"
#include "gateway/job_runner.h"
#include "gateway/loopback_certificates.h"
#include "gateway/store.h"

namespace {

using namespace quilo;
using namespace quilo::gateway;

struct DevOptions {
  int port = 0;
  ApiLimits limits;
  std::optional<std::filesystem::path> data_dir;
  std::optional<std::string> upstream_url, upstream_key, upstream_model;
  std::optional<std::filesystem::path> upstream_ca;
};

constexpr const char* usage =
    "usage: quilo-gateway --dev [--port N] [--data-dir DIR] [--upstream-url URL --upstream-key KEY]\n"
    "                           [--upstream-ca FILE] [--upstream-model NAME]\n"
    "                           [--guest-daily-limit N] [--account-daily-limit N]\n";

// A whole number from `low` to `high`, or nullopt.
std::optional<int> whole_number(const std::string& text, long low, long high) {
  char* end = nullptr;
  long value = std::strtol(text.c_str(), &end, 10);
  if (text.empty() || *end != '\0' || value < low || value > high) return std::nullopt;
  return static_cast<int>(value);
}

Result<DevOptions> parse_dev_options(int argc, char** argv) {
  if (argc < 2 || std::string_view(argv[1]) != "--dev") return fail("usage", "only --dev is available");
  DevOptions options;
  for (int i = 2; i < argc; ++i) {
    std::string_view flag = argv[i];
    if (i + 1 >= argc) return fail("usage", std::string(flag) + " needs a value");
    std::string value = argv[++i];
    if (flag == "--port") {
      auto port = whole_number(value, 0, 65535);
      if (!port) return fail("usage", "--port takes a number from 0 to 65535");
      options.port = *port;
    } else if (flag == "--guest-daily-limit" || flag == "--account-daily-limit") {
      auto limit = whole_number(value, 0, 1'000'000);
      if (!limit) return fail("usage", std::string(flag) + " takes a number from 0 to 1000000");
      (flag == "--guest-daily-limit" ? options.limits.guest_daily : options.limits.account_daily) = *limit;
    } else if (flag == "--data-dir") {
      options.data_dir = value;
    } else if (flag == "--upstream-url") {
      options.upstream_url = value;
    } else if (flag == "--upstream-key") {
      options.upstream_key = value;
    } else if (flag == "--upstream-ca") {
      options.upstream_ca = value;
    } else if (flag == "--upstream-model") {
      options.upstream_model = value;
    } else {
      return fail("usage", "unknown option " + std::string(flag));
    }
  }
  if (options.upstream_url.has_value() != options.upstream_key.has_value()) {
    return fail("usage", "--upstream-url and --upstream-key go together");
  }
  return options;
}

// A folder of this run's own, removed when the run ends.
class RunFolder {
 public:
  static Result<RunFolder> make() {
    std::string pattern = (std::filesystem::temp_directory_path() / "quilo-gateway-XXXXXX").string();
    if (!mkdtemp(pattern.data())) return fail("io_error", "cannot make a temporary folder");
    return RunFolder(pattern);
  }
  RunFolder(RunFolder&& other) noexcept : path_(std::exchange(other.path_, {})) {}
  ~RunFolder() {
    std::error_code ignored;  // a leftover temporary folder is harmless
    if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
  }
  const std::filesystem::path& path() const { return path_; }

 private:
  explicit RunFolder(std::filesystem::path path) : path_(std::move(path)) {}
  std::filesystem::path path_;
};

Result<void> write_file(const std::filesystem::path& file, const std::string& text) {
  std::ofstream out(file);
  if (!(out << text).flush()) return fail("io_error", "cannot write " + file.string());
  return {};
}

sigset_t shutdown_signals() {
  sigset_t signals;
  sigemptyset(&signals);
  sigaddset(&signals, SIGTERM);
  sigaddset(&signals, SIGINT);
  return signals;
}

// Blocks until SIGTERM or SIGINT arrives or standard input ends. The two
// watchers tell the caller through a pipe that stays open for the whole
// process, so the one that loses the race writes into it harmlessly later.
// The signals must be blocked in every thread before this is called.
Result<void> wait_for_signal_or_end_of_input() {
  int pipe_ends[2];
  if (pipe(pipe_ends) != 0) return fail("io_error", "pipe");
  int tell = pipe_ends[1];
  std::thread([tell] {
    sigset_t signals = shutdown_signals();
    int received = 0;
    sigwait(&signals, &received);
    [[maybe_unused]] auto written = write(tell, "s", 1);
  }).detach();
  std::thread([tell] {
    for (std::string line; std::getline(std::cin, line);) {
    }
    [[maybe_unused]] auto written = write(tell, "i", 1);
  }).detach();
  char which = 0;
  while (read(pipe_ends[0], &which, 1) < 0 && errno == EINTR) {
  }
  return {};
}

Result<int> run_dev(const DevOptions& options) {
  // Before any thread starts, so that every thread inherits the mask and
  // only the waiting thread sees the signals.
  sigset_t signals = shutdown_signals();
  pthread_sigmask(SIG_BLOCK, &signals, nullptr);

  RunFolder run = TRY(RunFolder::make());
  std::filesystem::path data_dir = options.data_dir.value_or(run.path());
  std::error_code made;
  std::filesystem::create_directories(data_dir, made);
  if (made) return fail("io_error", "cannot make " + data_dir.string());
  auto store = TRY(GatewayStore::open(data_dir / "gateway.sqlite3"));

  std::vector<std::filesystem::path> extra_ca;
  if (options.upstream_ca) extra_ca.push_back(*options.upstream_ca);
  CurlHttpClient http = TRY(CurlHttpClient::with_extra_ca(extra_ca));
  std::unique_ptr<Engine> engine;
  if (options.upstream_url) {
    engine = std::make_unique<ChatCompletionsEngine>(
        http, ChatCompletionsUpstream{.endpoint = *options.upstream_url,
                                      .key = *options.upstream_key,
                                      .model = options.upstream_model.value_or("default")});
  } else {
    engine = std::make_unique<ApertiumEngine>(TRY(ApertiumEngine::open()));
  }

  JobRunner jobs(*store, *engine, 4);
  for (JobKey& key : TRY(store->requeue_unfinished())) jobs.enqueue(std::move(key));
  PrintingMailer mailer(std::cout);
  GatewayApi api(*store, jobs, mailer, options.limits, [] { return static_cast<std::int64_t>(std::time(nullptr)); });

  ServerCertificates certificates = TRY(make_server_certificates());
  std::filesystem::path ca_file = run.path() / "ca.pem";
  TRY(write_file(ca_file, certificates.ca_pem));
  auto service = TRY(HttpService::with_certificates(api, certificates));
  int port = TRY(service->bind("127.0.0.1", options.port));
  std::cout << dump_json(Json{{"baseUrl", "https://127.0.0.1:" + std::to_string(port) + "/v1"},
                              {"caFile", ca_file.string()}})
            << std::endl;
  std::jthread serving([&] { service->serve(); });
  TRY(wait_for_signal_or_end_of_input());
  // Requests being answered finish; then the job runner hands back what runs.
  service->stop();
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  auto options = parse_dev_options(argc, argv);
  if (!options) {
    std::cerr << "quilo-gateway: " << options.error().message << "\n" << usage;
    return 2;
  }
  auto ran = run_dev(*options);
  if (!ran) {
    std::cerr << "quilo-gateway: " << ran.error().code << ": " << ran.error().message << "\n";
    return 1;
  }
  return *ran;
}
