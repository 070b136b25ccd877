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
#include <iostream>
#include <iterator>
#include <optional>
#include <string_view>
#include <thread>

#include "core/clock.h"
#include "core/http_client.h"
#include "gateway/api.h"
#include "gateway/apertium_engine.h"
#include "gateway/chat_completions_engine.h"
#include "gateway/code_mailer.h"
#include "gateway/config.h"
#include "gateway/embedded_config.h"
#include "gateway/http_service.h"
#include "gateway/job_runner.h"
#include "gateway/loopback_certificates.h"
#include "gateway/postgres_database.h"
#include "gateway/routed_engine.h"
#include "gateway/smtp_mailer.h"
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

// The engines the configuration names, ready to translate; their keys have
// been read (prepare).
Result<std::unique_ptr<Engine>> configured_engine(const GatewayConfig& config, const HttpClient& http) {
  std::vector<RoutedEngine::Route> routes;
  for (const EngineConfig& entry : config.engines) {
    std::unique_ptr<Engine> engine;
    if (entry.kind == "apertium") {
      engine = std::make_unique<ApertiumEngine>(TRY(ApertiumEngine::open()));
    } else {
      engine = std::make_unique<ChatCompletionsEngine>(
          http, ChatCompletionsUpstream{.endpoint = entry.url, .key = entry.key, .model = entry.model});
    }
    routes.push_back({entry.pairs, std::move(engine)});
  }
  return std::make_unique<RoutedEngine>(std::move(routes));
}

// How the three ways to start differ: how clients reach the gateway, what it
// says once it listens, and when it ends. Everything else comes from the
// configuration.
enum class StartMode {
  // As the configuration says: TLS from its files, or plain HTTP behind a
  // proxy. Says where it listens on standard error; ends at SIGTERM.
  service,
  // Beside the desktop program (embedded_config.h): TLS made for the run,
  // no line per request, another port when its own is taken since. Tells
  // the program where it listens and ends with its input.
  embedded,
  // The development contract above: as embedded, with a line per request
  // and only the port it was given.
  development,
};

// The engines the configuration names, with the HTTP client they share.
struct Engines {
  std::unique_ptr<CurlHttpClient> http;
  std::unique_ptr<Engine> engine;  // uses *http
};

// Reads what the configuration names outside itself (keys, passwords,
// certificates) into it and makes its engines: whatever would keep the
// gateway from starting fails here.
Result<Engines> prepare(GatewayConfig& config) {
  std::vector<std::filesystem::path> authorities;
  for (EngineConfig& entry : config.engines) {
    if (entry.ca_file) authorities.push_back(*entry.ca_file);
    if (!entry.key_file.empty()) entry.key = TRY(first_line(entry.key_file));
  }
  auto http = std::make_unique<CurlHttpClient>(TRY(CurlHttpClient::with_extra_ca(authorities)));
  auto engine = TRY(configured_engine(config, *http));
  if (config.tls_certificate) {
    // Made once here so that a bad pair of files is found by --check-config too.
    TRY(HttpService::check_certificate_files(*config.tls_certificate, *config.tls_key));
  }
  if (config.smtp && !config.smtp->user.empty()) config.smtp->password = TRY(first_line(config.smtp_password_file));
  return Engines{std::move(http), std::move(engine)};
}

// `run`: where development without a data folder keeps its state, for the
// run only.
Result<std::unique_ptr<GatewayStore>> open_store(const GatewayConfig& config, const std::optional<RunFolder>& run) {
  if (config.database) return GatewayStore::open(TRY(PostgresDatabase::open(*config.database, config.workers + 4)));
  std::filesystem::path data_dir = config.data_dir.empty() && run ? run->path() : config.data_dir;
  std::error_code made;
  std::filesystem::create_directories(data_dir, made);
  if (made) return fail("io_error", "cannot make " + data_dir.string());
  return GatewayStore::open_file(data_dir / "gateway.sqlite3");
}

std::unique_ptr<CodeMailer> configured_mailer(const GatewayConfig& config) {
  if (config.smtp) return std::make_unique<SmtpMailer>(*config.smtp);
  if (config.print_codes) return std::make_unique<PrintingMailer>(std::cout);
  return std::make_unique<NoMailer>();
}

// The server for `mode`; `certificates` when it makes its own for the run.
Result<std::unique_ptr<HttpService>> make_service(const GatewayConfig& config, StartMode mode,
                                                  const std::optional<ServerCertificates>& certificates,
                                                  GatewayApi& api, Metrics& metrics) {
  if (certificates) {
    auto service = TRY(HttpService::with_certificates(api, metrics, *certificates));
    // One user's own requests: a line each would only fill the program's log.
    service->log_requests(mode != StartMode::embedded);
    return service;
  }
  if (config.tls_certificate) {
    return HttpService::with_certificate_files(api, metrics, *config.tls_certificate, *config.tls_key);
  }
  return HttpService::plain(api, metrics, config.behind_proxy);
}

// Binds the configured port or, beside the desktop program, another one
// when a program has taken it since: that run's stored session, bound to
// the old address, is then made anew.
Result<int> bind(HttpService& service, const GatewayConfig& config, StartMode mode) {
  auto bound = service.bind(config.host, config.port);
  if (bound || mode != StartMode::embedded || bound.error().code != "bind_failed") return bound;
  std::cerr << "quilo-gateway: port " << config.port << " is taken; listening on another\n";
  return service.bind(config.host, 0);
}

// Builds the store, engines, job runner and server `config` describes and
// serves until `mode` says to end. Requests being answered finish first;
// then the job runner hands back what runs.
Result<void> run_with(GatewayConfig config, StartMode mode) {
  Engines engines = TRY(prepare(config));
  // Beside the desktop program and in development: the authority of this
  // run's certificate, in a folder of the run's own.
  std::optional<RunFolder> run;
  std::optional<ServerCertificates> certificates;
  if (mode != StartMode::service) {
    run.emplace(TRY(RunFolder::make()));
    certificates = TRY(make_server_certificates());
    TRY(write_file(run->path() / "ca.pem", certificates->ca_pem));
  }
  auto store = TRY(open_store(config, run));
  auto mailer = configured_mailer(config);
  SystemClock clock;
  Metrics metrics;
  std::chrono::milliseconds lease = std::chrono::seconds(config.lease_seconds);
  JobRunner jobs(*store, *engines.engine, metrics, clock, config.workers, {},
                 {.lease = lease, .sweep = std::min<std::chrono::milliseconds>(lease / 4, std::chrono::seconds(1))});
  GatewayApi api(*store, jobs, *mailer, config.limits, [] { return static_cast<std::int64_t>(std::time(nullptr)); });
  auto service = TRY(make_service(config, mode, certificates, api, metrics));
  int port = TRY(bind(*service, config, mode));
  if (mode == StartMode::service) {
    std::cerr << dump_json(Json{{"listening", config.host + ":" + std::to_string(port)}}) << std::endl;
  } else {
    std::cout << dump_json(Json{{"baseUrl", "https://127.0.0.1:" + std::to_string(port) + "/v1"},
                                {"caFile", (run->path() / "ca.pem").string()}})
              << std::endl;
  }
  std::jthread listening([&] { service->serve(); });
  TRY(wait_for_signal_or_end_of_input(mode != StartMode::service));
  service->stop();
  return {};
}

// The configuration the development contract's options describe.
GatewayConfig development_config(const DevOptions& options) {
  EngineConfig engine{.kind = "apertium", .pairs = {"*"}};
  if (options.upstream_url) {
    engine = {.kind = "chat-completions",
              .url = *options.upstream_url,
              .model = options.upstream_model.value_or("default"),
              .key = *options.upstream_key,
              .ca_file = options.upstream_ca,
              .pairs = {"*"}};
  }
  return {.host = "127.0.0.1",
          .port = options.port,
          .data_dir = options.data_dir.value_or(""),
          .workers = 4,
          .limits = options.limits,
          .engines = {std::move(engine)},
          .print_codes = true};
}

// --check-config: whether the gateway could start with the file.
Result<void> check_config(const std::filesystem::path& file) {
  GatewayConfig config = TRY(parse_config(TRY(read_file(file))));
  TRY(prepare(config));
  std::cout << "quilo-gateway: " << file.string() << " is usable\n";
  return {};
}

Result<void> run(int argc, char** argv) {
  // Before any thread starts, so that every thread inherits the mask and
  // only the waiting thread sees the signals.
  sigset_t signals = shutdown_signals();
  pthread_sigmask(SIG_BLOCK, &signals, nullptr);
  std::string_view mode = argc > 1 ? argv[1] : "";
  if (mode == "--dev") return run_with(development_config(TRY(parse_dev_options(argc, argv))), StartMode::development);
  if (mode == "--embedded" && argc == 3) return run_with(TRY(load_embedded_config(argv[2])), StartMode::embedded);
  if (mode == "--config" && argc == 4 && std::string_view(argv[3]) == "--check-config") return check_config(argv[2]);
  if (mode == "--config" && argc == 3) {
    return run_with(TRY(parse_config(TRY(read_file(argv[2])))), StartMode::service);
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
