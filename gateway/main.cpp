// SPDX-License-Identifier: MIT
// quilo-gateway: the official translation service.
//
//   quilo-gateway --config FILE [--check-config]
// runs as a service as the configuration file says (config.h), until SIGTERM;
// with --check-config it only reads the file and what it names, and says
// whether the gateway could start with it.
//
//   quilo-gateway --embedded FOLDER
// is the gateway the desktop program starts for its user (embedded_config.h):
// it prints the same first line as the development contract below and runs
// until its standard input closes.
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
#include <functional>
#include <iterator>
#include <iostream>
#include <optional>
#include <string_view>
#include <thread>

#include "core/http_client.h"
#include "gateway/api.h"
#include "gateway/apertium_engine.h"
#include "gateway/chat_completions_engine.h"
#include "gateway/code_mailer.h"
#include "gateway/config.h"
#include "gateway/embedded_config.h"
#include "gateway/http_service.h"
#include "gateway/job_runner.h"
#include "gateway/postgres_database.h"
#include "gateway/smtp_mailer.h"
#include "gateway/loopback_certificates.h"
#include "gateway/routed_engine.h"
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
    "usage: quilo-gateway --config FILE [--check-config]\n"
    "       quilo-gateway --embedded FOLDER\n"
    "       quilo-gateway --dev [--port N] [--data-dir DIR] [--upstream-url URL --upstream-key KEY]\n"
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

// Blocks until SIGTERM or SIGINT arrives or, when `watch_input`, standard
// input ends. The two
// watchers tell the caller through a pipe that stays open for the whole
// process, so the one that loses the race writes into it harmlessly later.
// The signals must be blocked in every thread before this is called.
Result<void> wait_for_signal_or_end_of_input(bool watch_input) {
  int pipe_ends[2];
  if (pipe(pipe_ends) != 0) return fail("io_error", "pipe");
  int tell = pipe_ends[1];
  std::thread([tell] {
    sigset_t signals = shutdown_signals();
    int received = 0;
    sigwait(&signals, &received);
    [[maybe_unused]] auto written = write(tell, "s", 1);
  }).detach();
  if (watch_input) {
    std::thread([tell] {
      for (std::string line; std::getline(std::cin, line);) {
      }
      [[maybe_unused]] auto written = write(tell, "i", 1);
    }).detach();
  }
  char which = 0;
  while (read(pipe_ends[0], &which, 1) < 0 && errno == EINTR) {
  }
  return {};
}

// What serving needs besides the store: its way out to the network and the
// engine. `ready` runs once the port is bound, before the first request.
struct Serving {
  GatewayStore& store;
  const Engine& engine;
  unsigned workers;
  LeasePolicy leases;
  ApiLimits limits;
  CodeMailer& mailer;
  std::function<Result<std::unique_ptr<HttpService>>(GatewayApi&, Metrics&)> make_service;
  std::string host;
  int port;
  bool stop_at_end_of_input;
  std::function<void(int port)> ready;
};

Result<void> serve(const Serving& serving) {
  Metrics metrics;
  JobRunner jobs(serving.store, serving.engine, metrics, serving.workers, {}, serving.leases);
  GatewayApi api(serving.store, jobs, serving.mailer, serving.limits,
                 [] { return static_cast<std::int64_t>(std::time(nullptr)); });
  auto service = TRY(serving.make_service(api, metrics));
  int port = TRY(service->bind(serving.host, serving.port));
  serving.ready(port);
  std::jthread listening([&] { service->serve(); });
  TRY(wait_for_signal_or_end_of_input(serving.stop_at_end_of_input));
  // Requests being answered finish; then the job runner hands back what runs.
  service->stop();
  return {};
}

Result<std::unique_ptr<GatewayStore>> open_store(const std::filesystem::path& data_dir) {
  std::error_code made;
  std::filesystem::create_directories(data_dir, made);
  if (made) return fail("io_error", "cannot make " + data_dir.string());
  return GatewayStore::open_file(data_dir / "gateway.sqlite3");
}

Result<void> run_dev(const DevOptions& options) {
  RunFolder run = TRY(RunFolder::make());
  auto store = TRY(open_store(options.data_dir.value_or(run.path())));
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
  ServerCertificates certificates = TRY(make_server_certificates());
  std::filesystem::path ca_file = run.path() / "ca.pem";
  TRY(write_file(ca_file, certificates.ca_pem));
  PrintingMailer mailer(std::cout);
  return serve({.store = *store,
                .engine = *engine,
                .workers = 4,
                .limits = options.limits,
                .mailer = mailer,
                .make_service =
                    [&](GatewayApi& api, Metrics& metrics) {
                      return HttpService::with_certificates(api, metrics, certificates);
                    },
                .host = "127.0.0.1",
                .port = options.port,
                .stop_at_end_of_input = true,
                .ready = [&](int port) {
                  std::cout << dump_json(Json{{"baseUrl", "https://127.0.0.1:" + std::to_string(port) + "/v1"},
                                              {"caFile", ca_file.string()}})
                            << std::endl;
                }});
}

Result<std::string> read_file(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return fail("invalid_config", "cannot read " + file.string());
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// A secret kept in a file of its own: its text without the line's end.
Result<std::string> first_line(const std::filesystem::path& file) {
  std::string secret = TRY(read_file(file));
  while (!secret.empty() && (secret.back() == '\n' || secret.back() == '\r')) secret.pop_back();
  if (secret.empty()) return fail("invalid_config", file.string() + " is empty");
  return secret;
}

// The engines the configuration names, ready to translate.
Result<std::unique_ptr<Engine>> configured_engine(const GatewayConfig& config, const HttpClient& http) {
  std::vector<RoutedEngine::Route> routes;
  for (const EngineConfig& entry : config.engines) {
    std::unique_ptr<Engine> engine;
    if (entry.kind == "apertium") {
      engine = std::make_unique<ApertiumEngine>(TRY(ApertiumEngine::open()));
    } else {
      std::string key = TRY(first_line(entry.key_file));
      engine = std::make_unique<ChatCompletionsEngine>(
          http, ChatCompletionsUpstream{.endpoint = entry.url, .key = key, .model = entry.model});
    }
    routes.push_back({entry.pairs, std::move(engine)});
  }
  return std::make_unique<RoutedEngine>(std::move(routes));
}

// What differs between a gateway run as a service and one a desktop program
// runs for its user: how it meets its clients and when it ends.
struct Listening {
  // Empty: TLS from the configuration's files, or plain HTTP.
  std::function<Result<std::unique_ptr<HttpService>>(GatewayApi&, Metrics&)> make_service;
  bool stop_at_end_of_input = false;
  std::function<void(int port)> ready;
};

// Serves as `config` says or, with `check_only`, only makes sure it could.
Result<void> run_with(GatewayConfig config, bool check_only, const std::string& name, Listening listening) {
  std::vector<std::filesystem::path> authorities;
  for (const EngineConfig& entry : config.engines) {
    if (entry.ca_file) authorities.push_back(*entry.ca_file);
  }
  CurlHttpClient http = TRY(CurlHttpClient::with_extra_ca(authorities));
  auto engine = TRY(configured_engine(config, http));
  if (config.tls_certificate) {
    // Made once here so that a bad pair of files is found by --check-config too.
    TRY(HttpService::check_certificate_files(*config.tls_certificate, *config.tls_key));
  }
  if (config.smtp && !config.smtp->user.empty()) config.smtp->password = TRY(first_line(config.smtp_password_file));
  if (check_only) {
    std::cout << "quilo-gateway: " << name << " is usable\n";
    return {};
  }
  auto store = config.database ? TRY(GatewayStore::open(TRY(PostgresDatabase::open(*config.database, config.workers + 4))))
                               : TRY(open_store(config.data_dir));
  std::chrono::milliseconds lease = std::chrono::seconds(config.lease_seconds);
  std::unique_ptr<CodeMailer> mailer;
  if (config.smtp) {
    mailer = std::make_unique<SmtpMailer>(*config.smtp);
  } else if (config.print_codes) {
    mailer = std::make_unique<PrintingMailer>(std::cout);
  } else {
    mailer = std::make_unique<NoMailer>();
  }
  if (!listening.make_service) {
    listening.make_service = [&](GatewayApi& api, Metrics& metrics) -> Result<std::unique_ptr<HttpService>> {
      if (config.tls_certificate) {
        return HttpService::with_certificate_files(api, metrics, *config.tls_certificate, *config.tls_key);
      }
      return HttpService::plain(api, metrics, config.behind_proxy);
    };
  }
  return serve({.store = *store,
                .engine = *engine,
                .workers = config.workers,
                .leases = {.lease = lease, .sweep = std::min<std::chrono::milliseconds>(lease / 4, std::chrono::seconds(1))},
                .limits = config.limits,
                .mailer = *mailer,
                .make_service = listening.make_service,
                .host = config.host,
                .port = config.port,
                .stop_at_end_of_input = listening.stop_at_end_of_input,
                .ready = listening.ready});
}

Result<void> run_configured(const std::filesystem::path& file, bool check_only) {
  GatewayConfig config = TRY(parse_config(TRY(read_file(file))));
  std::string host = config.host;
  return run_with(std::move(config), check_only, file.string(),
                  {.ready = [&](int port) {
                    std::cerr << dump_json(Json{{"listening", host + ":" + std::to_string(port)}}) << std::endl;
                  }});
}

// The gateway a desktop program runs for its user (embedded_config.h). Its
// first line on standard output tells the program where it listens; it ends
// with the program, whose end closes its input.
Result<void> run_embedded(const std::filesystem::path& folder) {
  GatewayConfig config = TRY(load_embedded_config(folder));
  RunFolder run = TRY(RunFolder::make());
  ServerCertificates certificates = TRY(make_server_certificates());
  std::filesystem::path ca_file = run.path() / "ca.pem";
  TRY(write_file(ca_file, certificates.ca_pem));
  Listening listening{
      .make_service = [&](GatewayApi& api, Metrics& metrics) -> Result<std::unique_ptr<HttpService>> {
        auto service = TRY(HttpService::with_certificates(api, metrics, certificates));
        // One user's own requests: a line each would only fill the program's log.
        service->log_requests(false);
        return service;
      },
      .stop_at_end_of_input = true,
      .ready =
          [&](int port) {
            std::cout << dump_json(Json{{"baseUrl", "https://127.0.0.1:" + std::to_string(port) + "/v1"},
                                        {"caFile", ca_file.string()}})
                      << std::endl;
          },
  };
  auto served = run_with(config, false, folder.string(), listening);
  if (served || served.error().code != "bind_failed") return served;
  // Another program took the port since: this run listens elsewhere, and the
  // program's stored session, bound to the old address, is made anew.
  std::cerr << "quilo-gateway: port " << config.port << " is taken; listening on another\n";
  config.port = 0;
  return run_with(std::move(config), false, folder.string(), listening);
}

Result<void> run(int argc, char** argv) {
  // Before any thread starts, so that every thread inherits the mask and
  // only the waiting thread sees the signals.
  sigset_t signals = shutdown_signals();
  pthread_sigmask(SIG_BLOCK, &signals, nullptr);
  std::string_view mode = argc > 1 ? argv[1] : "";
  if (mode == "--dev") return run_dev(TRY(parse_dev_options(argc, argv)));
  if (mode == "--embedded" && argc == 3) return run_embedded(argv[2]);
  if (mode == "--config" && (argc == 3 || (argc == 4 && std::string_view(argv[3]) == "--check-config"))) {
    return run_configured(argv[2], argc == 4);
  }
  return fail("usage", "--dev, --embedded FOLDER or --config FILE");
}

}  // namespace

int main(int argc, char** argv) {
  auto ran = run(argc, argv);
  if (ran) return 0;
  std::cerr << "quilo-gateway: " << ran.error().code << ": " << ran.error().message << "\n";
  if (ran.error().code == "usage") std::cerr << usage;
  return ran.error().code == "usage" ? 2 : 1;
}
