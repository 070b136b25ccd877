// SPDX-License-Identifier: MIT
#include "main/application.h"

#include <pthread.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string>

#include "core/app_paths.h"
#include "main/embedded_gateway.h"
#include "main/menu_handler.h"
#include "dispatch/native_guard.h"
#include "main/runtime.h"
#include "page_assets.h"
#include "storage/settings_keys.h"

namespace quilo {

namespace {

constexpr std::size_t config_thread_stack = 8 * 1024 * 1024;

Result<native::ShellConfig> build_shell_config() {
  native::ShellConfig config{
      .product_name = "Quilo",
      .version = QUILO_VERSION,
      .identifier = std::string(kAppFolderName),
      .entry = "index.html",
      .windows = {{.label = "main", .title = "Quilo", .width = 440, .height = 460, .page = "index.html"}},
      // Only the program's own files, inline styles, images from the program
      // and data: addresses, and connections to the command bridge (which is
      // the program's own origin too).
      .content_security_policy =
          "default-src 'self'; style-src 'self' 'unsafe-inline'; img-src 'self' data:; connect-src 'self'",
  };
  if (!find_page_asset(config.entry)) return fail("missing_entry", "the page's " + config.entry + " is not built in");
  return config;
}

struct AttrDestroy {
  void operator()(pthread_attr_t* attr) const { pthread_attr_destroy(attr); }
};

// The configuration is built on a thread of its own whose stack size we
// choose, so that the main thread's stack limit never decides whether the
// program starts.
Result<native::ShellConfig> build_shell_config_on_own_thread() {
  pthread_attr_t attr_storage;
  if (pthread_attr_init(&attr_storage) != 0) return fail("config_thread", "no thread attributes");
  std::unique_ptr<pthread_attr_t, AttrDestroy> attr(&attr_storage);
  if (pthread_attr_setstacksize(attr.get(), config_thread_stack) != 0) return fail("config_thread", "stack size refused");

  Result<native::ShellConfig> built = fail("config_thread", "not built");
  auto body = [](void* out) -> void* {
    auto& result = *static_cast<Result<native::ShellConfig>*>(out);
    result = guard_native_callback("build_shell_config", build_shell_config);
    return nullptr;
  };
  pthread_t thread;
  if (pthread_create(&thread, attr.get(), body, &built) != 0) return fail("config_thread", "cannot start its thread");
  pthread_join(thread, nullptr);
  return built;
}

// Where a second start of the program knocks.
std::filesystem::path instance_door(const std::filesystem::path& data_folder) { return data_folder / "quilo.sock"; }

void write_stderr(const std::string& line) {
  // Nothing else to tell anyone when standard error itself is gone.
  [[maybe_unused]] auto written = ::write(STDERR_FILENO, line.data(), line.size());
}

std::string error_text(const Error& error) { return error.message.empty() ? error.code : error.message; }

// The gateway of this build when it names none: started before the windows
// so that it gets ready meanwhile. Without it the official service answers
// "gateway_unavailable" and everything else works.
std::optional<EmbeddedGateway> launch_embedded_gateway(const std::filesystem::path& data_folder) {
  if (std::string_view(QUILO_GATEWAY_URL) != embedded_gateway_setting) return std::nullopt;
  auto launched = EmbeddedGateway::launch(program_folder() / "quilo-gateway", data_folder / "gateway");
  if (!launched) {
    write_stderr("Quilo: the built-in official gateway did not start: " + error_text(launched.error()) + "\n");
    return std::nullopt;
  }
  return std::move(*launched);
}

void use_embedded_gateway(EmbeddedGateway& gateway, RuntimeOptions& options) {
  auto address = gateway.address(std::chrono::seconds(10));
  if (!address) {
    write_stderr("Quilo: the built-in official gateway did not start: " + error_text(address.error()) + "\n");
    return;
  }
  options.gateway_url = address->base_url;
  options.extra_ca_files.push_back(address->ca_file);
  // Its input stays open, and so it serves, for as long as this process runs.
  static std::optional<EmbeddedGateway> serving;
  serving = std::move(gateway);
}

// The stored "appearance" option; a value that cannot be read or is not a
// known choice follows the system.
Theme stored_theme(Store& store) {
  auto stored = store.read(settings_key::ui_appearance);
  if (!stored || !*stored) return Theme::follow_system;
  auto value = parse_json(**stored);
  return value ? appearance_theme(*value) : Theme::follow_system;
}

// The status item's icon, a 54 × 54 drawing whose opaque pixels the item
// paints as a white silhouette (the application icon is opaque throughout).
std::span<const std::uint8_t> status_icon() {
  const PageAsset* icon = find_page_asset("status-icon.png");
  if (!icon) return {};
  return {reinterpret_cast<const std::uint8_t*>(icon->bytes.data()), icon->bytes.size()};
}

// The window setup: the stored appearance, the floating panel's host, the
// stored shortcuts, the status item, then the panel, shown without taking
// the keyboard from the program the user works in.
Result<void> set_up_windows(native::Shell& shell, Runtime& runtime) {
  shell.theme().apply_theme(stored_theme(runtime.store()));
  if (!shell.has_window("main")) return fail("missing_main_window", "missing main window");
  if (!guard_native_callback("register_panel_host", [&] { return native::register_panel_host(shell); })) {
    return fail("invalid_main_window", "invalid main window");
  }
  runtime.input().bind_stored_shortcuts();
  MenuTargets menu{.desktop = native::shell_desktop(shell), .events = shell.events(), .input = runtime.input()};
  native::install_menu(shell, status_icon(), [menu](MenuAction action) { perform_menu_action(menu, action); });
  native::shell_desktop(shell).show_panel(false);
  return {};
}

// Everything between the shell's start and the event loop; its error ends
// start-up. The command side lives until the process ends: nothing is torn
// down, so quitting never waits for work still in flight.
Result<void> set_up(native::Shell& shell, FolderLock lock, std::optional<EmbeddedGateway> gateway) {
  shell.use_accessory_policy();

  std::filesystem::path data_folder = lock.folder();
  std::filesystem::path programs = program_folder();
  RuntimeOptions options{.data_dir = data_folder,
                         .resources_dir = program_resources(),
                         .gateway_url = QUILO_GATEWAY_URL,
                         .companion = programs / "quilo-translation",
                         .text_reader = programs / "quilo-text-reader",
                         .folder_lock = std::move(lock)};
  if (gateway) use_embedded_gateway(*gateway, options);
  ShellPorts ports{.events = shell.events(), .main_queue = shell.main_queue(), .theme = shell.theme()};
  ports.input = &native::desktop_input();
  ports.desktop = &native::shell_desktop(shell);
  ports.capture = &native::capture_desktop(shell);
  ports.editor = &native::editor_desktop(shell);
  Runtime& runtime = *TRY(Runtime::start(std::move(options), ports)).release();
  shell.serve_commands([&dispatcher = runtime.dispatcher()](std::string_view command, CommandRequest request,
                                                            std::function<void(Answer)> done) {
    dispatcher.invoke(command, std::move(request), std::move(done));
  });
  TRY(set_up_windows(shell, runtime));
  // The editor lives in the panel: closing it ends the capture it showed.
  native::when_panel_closes(shell, [&runtime] { runtime.capture().capture_owner_closed(); });
  Desktop& desktop = native::shell_desktop(shell);
  // Without its door the program still works; a second start then only
  // learns that the folder is in use.
  (void)native::open_instance_door(instance_door(data_folder), [&desktop] { desktop.show_panel(true); });
  return {};
}

// The data folder's lock, or nullopt when another Quilo holds it and has
// been asked to bring its panel forward.
Result<std::optional<FolderLock>> lock_data_folder() {
  auto data_folder = TRY(app_data_folder());
  auto lock = FolderLock::take(data_folder);
  if (lock) return std::optional<FolderLock>(std::move(*lock));
  if (lock.error().code == "folder_in_use" && native::knock_on_instance_door(instance_door(data_folder))) {
    return std::nullopt;
  }
  return fail(lock.error());
}

}  // namespace

int run_application(ApplicationOptions options) {
  // One program per data folder: a second start hands over to the first
  // before it opens any window.
  auto lock = lock_data_folder();
  if (!lock) {
    write_stderr("Quilo 启动失败: " + error_text(lock.error()) + "\n");
    return 1;
  }
  if (!*lock) return 0;
  std::optional<EmbeddedGateway> gateway = launch_embedded_gateway((*lock)->folder());
  auto config = build_shell_config_on_own_thread();
  if (!config) {
    write_stderr("Quilo: cannot build the shell configuration: " + error_text(config.error()) + "\n");
    return 101;
  }
  auto shell = native::Shell::start(
      {.config = std::move(*config), .trims = options.trims, .probe = std::move(options.probe)});
  if (!shell) {
    write_stderr("Quilo 启动失败: " + error_text(shell.error()) + "\n");
    return 1;
  }
  // Like the command side, the shell lives until the process ends.
  native::Shell& running = *shell->release();
  if (auto setup = set_up(running, std::move(**lock), std::move(gateway)); !setup) {
    write_stderr("Quilo 启动失败: " + error_text(setup.error()) + "\n");
    return 1;
  }
  running.run();
  return 0;
}

}  // namespace quilo
