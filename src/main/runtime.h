// SPDX-License-Identifier: MIT
// The command side of a running program, shared by both shells (the desktop
// application and the development host): the settings store, the worker
// pools and the dispatcher with every module's commands bound.
#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "capture/capture_desktop.h"
#include "capture/capture_module.h"
#include "capture/editor_desktop.h"
#include "core/event_sink.h"
#include "core/main_queue.h"
#include "core/result.h"
#include "dispatch/dispatcher.h"
#include "release/distribution.h"
#include "selection/input_module.h"
#include "storage/appearance.h"
#include "storage/folder_lock.h"
#include "storage/store.h"
#include "windows/desktop.h"

namespace quilo {

struct RuntimeOptions {
  std::filesystem::path data_dir;                     // the application data folder
  std::filesystem::path resources_dir;                // read-only resources (the dictionary)
  std::string gateway_url;                            // official gateway base, ending in "/v1"
  std::vector<std::filesystem::path> extra_ca_files;  // trusted besides the system's (tests)
  std::filesystem::path companion;                    // the on-device translation program
  std::filesystem::path text_reader;                  // the text recognition worker
  DistributionSettings distribution = built_distribution();  // how this copy is handed out and updated
  // The data folder's lock when the shell took it first; otherwise start()
  // takes it, so no two runtimes ever write one folder.
  std::optional<FolderLock> folder_lock;
};

// What the shell lends the command side; each must outlive the Runtime.
struct ShellPorts {
  EventSink& events;
  MainQueue& main_queue;
  ThemeTarget& theme;
  Desktop* desktop = nullptr;  // windows, panel, permissions; null without a display
  const DesktopInput* input = nullptr;  // hot keys, selected text, clipboard, recorder; null without a display
  CaptureDesktop* capture = nullptr;    // region overlay, image clipboard, file choosers; null without a display
  EditorDesktop* editor = nullptr;      // the capture editor's window and pinned pictures; null without a display
};

class Runtime {
 public:
  // Takes the data folder's lock, opens the settings database and binds
  // every module's commands. Its error ("folder_in_use", a folder, file or
  // schema failure) ends start-up.
  static Result<std::unique_ptr<Runtime>> start(RuntimeOptions options, ShellPorts shell);
  ~Runtime();

  Dispatcher& dispatcher();
  Store& store();
  // Global shortcuts, selected text and the clipboard.
  InputModule& input();
  // Region capture and the held capture.
  CaptureModule& capture();

 private:
  struct Parts;
  explicit Runtime(std::unique_ptr<Parts> parts);
  std::unique_ptr<Parts> parts_;
};

}  // namespace quilo
