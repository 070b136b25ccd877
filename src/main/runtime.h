// SPDX-License-Identifier: MIT
// The command side of a running program, shared by both shells (the desktop
// application and the development host): the settings store, the worker
// pools and the dispatcher with every module's commands bound.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "core/event_sink.h"
#include "core/main_queue.h"
#include "core/result.h"
#include "main/dispatcher.h"
#include "storage/appearance.h"
#include "storage/store.h"

namespace quilo {

struct RuntimeOptions {
  std::filesystem::path data_dir;                     // the application data folder
  std::filesystem::path resources_dir;                // read-only resources (the dictionary)
  std::string gateway_url;                            // official gateway base, ending in "/v1"
  std::vector<std::filesystem::path> extra_ca_files;  // trusted besides the system's (tests)
  std::filesystem::path companion;                    // the on-device translation program
};

// What the shell lends the command side; each must outlive the Runtime.
struct ShellPorts {
  EventSink& events;
  MainQueue& main_queue;
  ThemeTarget& theme;
};

class Runtime {
 public:
  // Opens the settings database and binds every module's commands. Its
  // error (a folder, file or schema failure) ends start-up.
  static Result<std::unique_ptr<Runtime>> start(RuntimeOptions options, ShellPorts shell);
  ~Runtime();

  Dispatcher& dispatcher();
  Store& store();

 private:
  struct Parts;
  explicit Runtime(std::unique_ptr<Parts> parts);
  std::unique_ptr<Parts> parts_;
};

}  // namespace quilo
