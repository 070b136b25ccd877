// SPDX-License-Identifier: MIT
// Feeds arbitrary calls to the dispatcher: the first line names the command,
// the first byte picks the window, the rest is the body (JSON or raw bytes).
// Every command is bound, the preference commands to their real handlers on
// a real store, the others to a probe that checks what decoding let through.
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "core/task_loop.h"
#include "main/runtime.h"
#include "main/silent_shell.h"

namespace {

using namespace quilo;

bool fits(ArgType type, const Json& value) {
  switch (type) {
    case ArgType::text:
    case ArgType::optional_text:
      return value.is_string();
    case ArgType::flag:
    case ArgType::optional_flag:
      return value.is_boolean();
    case ArgType::number:
      return value.is_number();
    case ArgType::channel:
    case ArgType::profile:
    case ArgType::scroll_controls:
      return value.is_object();
    case ArgType::optional_pairs:
      return value.is_array();
    case ArgType::any_json:
      return true;
  }
  return false;
}

// Decoding must hand a handler every required argument with its type, and
// nothing the table does not name.
Result<Reply> probe(const CommandSpec& spec, const CommandCall& call) {
  for (const auto& [key, value] : call.args.items()) {
    auto arg = std::ranges::find(spec.args, key, &ArgSpec::key);
    if (spec.input == Input::arguments && (arg == spec.args.end() || !fits(arg->type, value))) std::abort();
  }
  for (const ArgSpec& arg : spec.args) {
    bool optional = arg.type == ArgType::optional_text || arg.type == ArgType::optional_flag ||
                    arg.type == ArgType::optional_pairs;
    if (!optional && !call.args.contains(arg.key)) std::abort();
  }
  return Json();
}

struct Harness {
  std::filesystem::path dir = std::filesystem::temp_directory_path() / ("quilo-fuzz-" + std::to_string(getpid()));
  TaskLoop main_queue;
  SilentShell shell;
  std::unique_ptr<Runtime> runtime;

  Harness() {
    auto started = Runtime::start({.data_dir = dir}, {shell, main_queue, shell});
    if (!started) std::abort();
    runtime = std::move(*started);
    for (const CommandSpec& spec : command_table()) {
      if (spec.name.ends_with("preferences") || spec.name.starts_with("ui_") || spec.name == "set_ui_option" ||
          spec.name == "settings_changed") {
        continue;
      }
      runtime->dispatcher().bind(spec.name, [&spec](const CommandCall& call) { return probe(spec, call); });
    }
  }
  ~Harness() { std::filesystem::remove_all(dir); }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static Harness harness;
  std::string_view input(reinterpret_cast<const char*>(data), size);
  std::string window = !input.empty() && (input[0] & 1) ? "preferences" : "main";
  auto newline = input.find('\n');
  std::string_view name = input.substr(0, newline);
  std::string_view body = newline == std::string_view::npos ? std::string_view() : input.substr(newline + 1);
  std::atomic<bool> answered = false;
  harness.runtime->dispatcher().invoke(name, {.window = window, .body = std::string(body)},
                                       [&](Answer) { answered = true; });
  // Async commands answer from the pool; wait so no call outlives its input.
  while (!answered) std::this_thread::yield();
  return 0;
}
