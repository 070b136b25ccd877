// SPDX-License-Identifier: MIT
// quilo-probe: the program with a page probe, for the end-to-end tests and
// the benchmarks. Unlike `quilo` it reads its command line:
//
//   quilo-probe --script FILE [--without TRIM]...
//
// FILE is run in every window at document start, after probe_prelude.js,
// which gives it `probe` (report, call, events). Each report the script
// posts (window.webkit.messageHandlers.quiloProbe.postMessage(text)) is
// printed as one line "<window>\t<text>". A report {"open": "preferences",
// "tab": T} also opens the preferences window on tab T. TRIM is one of
// shared-web-process, memory-pressure, document-viewer-cache,
// software-rendering, interpreted-scripts: that memory trim is left off.
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include "main/application.h"
#include "main/process_end.h"

namespace {

using namespace quilo;

// Turns the named trim off; false for a name that is none.
bool leave_off(native::WebKitTrims& trims, std::string_view trim) {
  bool* flag = trim == "shared-web-process"      ? &trims.shared_web_process
               : trim == "memory-pressure"       ? &trims.memory_pressure
               : trim == "document-viewer-cache" ? &trims.document_viewer_cache
               : trim == "software-rendering"    ? &trims.software_rendering
               : trim == "interpreted-scripts"   ? &trims.interpreted_scripts
                                                 : nullptr;
  if (flag) *flag = false;
  return flag != nullptr;
}

void open_requested_window(native::Shell& shell, std::string_view report) {
  auto message = parse_json(report);
  if (!message || !message->is_object() || message->value("open", "") != "preferences") return;
  std::string page = "index.html?preferences=" + message->value("tab", "general");
  if (auto opened = shell.open_window({.label = "preferences", .title = "Quilo", .width = 680, .height = 520, .page = page}); !opened) {
    std::cout << "probe\topen failed: " << opened.error().message << std::endl;
  }
}

}  // namespace

int main(int argc, char** argv) {
  ApplicationOptions options;
  std::string script_file;
  for (int i = 1; i + 1 < argc; i += 2) {
    std::string_view flag = argv[i];
    if (flag == "--script") {
      script_file = argv[i + 1];
    } else if (flag != "--without" || !leave_off(options.trims, argv[i + 1])) {
      std::cerr << "quilo-probe: unknown option " << flag << " " << argv[i + 1] << "\n";
      return 2;
    }
  }
  std::ifstream file(script_file);
  if (script_file.empty() || (argc % 2) == 0 || !file) {
    std::cerr << "usage: quilo-probe --script FILE [--without TRIM]...\n";
    return 2;
  }
  // Every script starts from the prelude's `probe` (report, call, events).
  std::ifstream prelude(QUILO_PROBE_PRELUDE);
  std::stringstream script;
  script << prelude.rdbuf() << "\n" << file.rdbuf();
  options.probe = native::PageProbe{
      .script = script.str(),
      .on_report =
          [](native::Shell& shell, std::string_view window, std::string_view report) {
            std::cout << window << '\t' << report << std::endl;
            open_requested_window(shell, report);
          },
  };
  end_process(run_application(std::move(options)));
}
