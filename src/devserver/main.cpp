// SPDX-License-Identifier: MIT
// quilo-devserver: runs the program's command side behind loopback HTTP.
// Prints {"url": ..., "token": ...} on one line once it accepts requests.
#include <cstdio>
#include <iostream>
#include <string_view>
#include <thread>

#include "core/app_paths.h"
#include "core/hex.h"
#include "core/secure_random.h"
#include "core/task_loop.h"
#include "devserver/dev_host.h"
#include "main/runtime.h"

namespace {

using namespace quilo;

// Pages here follow the browser's own colour scheme; there is no window to repaint.
class BrowserTheme final : public ThemeTarget {
 public:
  void apply_theme(Theme) override {}
};

struct Options {
  int port = 0;
  RuntimeOptions runtime;
};

constexpr const char* usage =
    "usage: quilo-devserver [--port N] [--data-dir DIR] [--gateway URL] [--ca-file PEM]...\n"
    "                       [--resources DIR] [--companion PATH]\n";

Result<Options> parse_options(int argc, char** argv) {
  Options options;
  options.runtime.gateway_url = QUILO_GATEWAY_URL;
  // The development host runs from the build tree and is never installed, so
  // the resources it finds by itself are those its build made (the program
  // finds its own beside its folder instead).
  options.runtime.resources_dir = QUILO_BUILD_RESOURCES;
  options.runtime.text_reader = QUILO_TEXT_READER;
  bool data_dir_given = false;
  for (int i = 1; i < argc; ++i) {
    std::string_view flag = argv[i];
    if (i + 1 >= argc) return fail("usage", std::string(flag) + " needs a value");
    std::string value = argv[++i];
    if (flag == "--port") {
      char* end = nullptr;
      long port = std::strtol(value.c_str(), &end, 10);
      if (*end != '\0' || port < 0 || port > 65535) return fail("usage", "--port takes a number from 0 to 65535");
      options.port = static_cast<int>(port);
    } else if (flag == "--data-dir") {
      options.runtime.data_dir = value;
      data_dir_given = true;
    } else if (flag == "--gateway") {
      options.runtime.gateway_url = value;
    } else if (flag == "--ca-file") {
      options.runtime.extra_ca_files.emplace_back(value);
    } else if (flag == "--resources") {
      options.runtime.resources_dir = value;
    } else if (flag == "--companion") {
      options.runtime.companion = value;
    } else {
      return fail("usage", "unknown option " + std::string(flag));
    }
  }
  if (!data_dir_given) options.runtime.data_dir = TRY(app_data_folder());
  return options;
}

}  // namespace

int main(int argc, char** argv) {
  auto options = parse_options(argc, argv);
  if (!options) {
    std::cerr << "quilo-devserver: " << options.error().message << "\n" << usage;
    return 2;
  }
  auto secret = secure_random_bytes(32);
  if (!secret) {
    std::cerr << "quilo-devserver: no secure random source\n";
    return 1;
  }
  std::string token = hex_encode(*secret);

  TaskLoop main_queue;
  EventStreams events;
  BrowserTheme theme;
  StagedCaptureDesktop captures;
  auto runtime = Runtime::start(std::move(options->runtime),
                                {.events = events, .main_queue = main_queue, .theme = theme, .capture = &captures});
  if (!runtime) {
    std::cerr << "quilo-devserver: " << runtime.error().message;
    // Two writers on one settings file would lose each other's changes.
    if (runtime.error().code == "folder_in_use") {
      std::cerr << "; quit it first, or give this host a folder of its own with --data-dir";
    }
    std::cerr << "\n";
    return 1;
  }
  DevHost host((*runtime)->dispatcher(), main_queue, events, token);
  host.accept_captures([&captures, &capture = (*runtime)->capture()](std::string png, std::string entry) {
    auto id = capture.hold(png, entry);
    if (id) captures.stage(std::move(png), std::move(entry));
    return id;
  });
  auto port = host.bind(options->port);
  if (!port) {
    std::cerr << "quilo-devserver: " << port.error().message << "\n";
    return 1;
  }
  std::jthread server([&] {
    host.serve();
    main_queue.quit();
  });
  std::string url = "http://127.0.0.1:" + std::to_string(*port) + "/";
  std::cout << dump_json(Json{{"url", url}, {"token", token}}) << std::endl;
  main_queue.run();
  return 0;
}
