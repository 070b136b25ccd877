// SPDX-License-Identifier: MIT
// The native side of the program as start-up and the command side see it.
// Today that is the desktop shell: GTK windows whose WebKit views host the
// page, carry its commands to the dispatcher and deliver events back. Main
// thread only, unless an operation says otherwise.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/event_sink.h"
#include "core/main_queue.h"
#include "core/result.h"
#include "dispatch/dispatcher.h"
#include "native/menu_action.h"
#include "capture/capture_desktop.h"
#include "capture/editor_desktop.h"
#include "selection/desktop_input.h"
#include "storage/appearance.h"
#include "windows/desktop.h"

namespace quilo::native {

class WebWindow;

// A window of the shell: its page is `page` under quilo://app/.
struct WindowConfig {
  std::string label;  // "main" or "preferences"; events and commands name it
  std::string title;
  int width = 0;
  int height = 0;
  std::string page;  // "index.html", "index.html?preferences=general"
};

// The shell configuration, fixed at build time.
struct ShellConfig {
  std::string product_name;
  std::string version;
  std::string identifier;  // also the name of the application data folder
  std::string entry;       // the page's front door, "index.html"
  std::vector<WindowConfig> windows;    // created when the shell starts
  std::string content_security_policy;  // sent with every page file
};

// WebKit's memory trims. All on in the program; the memory benchmark turns
// them off one at a time to weigh each.
struct WebKitTrims {
  bool shared_web_process = true;     // later windows join the web process of "main"
  bool memory_pressure = true;        // web and network processes give memory back early
  bool document_viewer_cache = true;  // no page cache, no memory cache of resources
  bool software_rendering = true;     // no GL context in the web process
  bool interpreted_scripts = true;    // the web process runs the page's scripts without JIT tiers
};

// An instrument for tests and benchmarks, never used by the program: a
// script run in every window at document start, which reports through
// window.webkit.messageHandlers.quiloProbe.postMessage(text).
class Shell;
struct PageProbe {
  std::string script;
  std::function<void(Shell& shell, std::string_view window, std::string_view report)> on_report;
};

struct ShellOptions {
  ShellConfig config;
  WebKitTrims trims;
  std::optional<PageProbe> probe;
};

// Where the page's commands go (the dispatcher's invoke): called on the main
// thread; `done` may be called from any thread, exactly once.
using CommandInvoker =
    std::function<void(std::string_view command, CommandRequest request, std::function<void(Answer)> done)>;

class Shell {
 public:
  // Starts GTK and WebKit, registers the quilo:// scheme and creates the
  // configured windows, hidden, their pages loading. "display_unavailable"
  // when there is no display to open. One shell per process.
  static Result<std::unique_ptr<Shell>> start(ShellOptions options);
  ~Shell();
  Shell(const Shell&) = delete;
  Shell& operator=(const Shell&) = delete;

  // Commands from every window go to `invoker` from now on; until then they
  // are answered as unknown.
  void serve_commands(CommandInvoker invoker);

  // The program lives in the status area: its windows stay out of the
  // taskbar and the pager, now and when created later.
  void use_accessory_policy();

  bool has_window(std::string_view label) const;
  // The window of that label, or null; for the native side only.
  WebWindow* find_window(std::string_view label) const;
  // Shows the window without taking keyboard focus; "window_error" when
  // there is no window of that label.
  Result<void> show_window(std::string_view label);
  // Creates the window (its web view sharing the web process of "main") or,
  // when one of that label exists, loads `config.page` in it and presents it.
  // "window_error" when "main" is gone.
  Result<void> open_window(const WindowConfig& config);

  // Events to the pages; safe from any thread (from another thread the event
  // is queued and reported delivered).
  EventSink& events();
  // The GTK main loop as the command side's main queue; safe from any thread.
  MainQueue& main_queue();
  // Dark, light or the desktop's choice, for the windows and their pages.
  ThemeTarget& theme();

  // Runs the event loop until quit().
  void run();
  void quit();

 private:
  struct Parts;
  explicit Shell(std::unique_ptr<Parts> parts);
  std::unique_ptr<Parts> parts_;
};

// The desktop's input for the command side: global hot keys grabbed on the X
// root window, the selected text of other programs through AT-SPI, the GTK
// clipboard and the shortcut recorder of a window (found by its label).
// Made on the first call, on the main thread once the shell has started;
// lives until the process ends.
const DesktopInput& desktop_input();

// The desktop around the shell's windows for the command side: the floating
// panel that carries the page of "main", the preferences window, permissions,
// the program's file and the browser. Made on the first call, on the main
// thread once the shell has started; lives until the process ends.
Desktop& shell_desktop(Shell& shell);

// What region capture needs of the desktop: the overlay, the image clipboard
// and the file choosers. Made on the first call, on the main thread once the
// shell has started; lives until the process ends.
CaptureDesktop& capture_desktop(Shell& shell);

// The capture editor's window (the panel, else the host window of "main")
// and pinned pictures. Made on the first call, on the main thread once the
// shell has started; lives until the process ends.
EditorDesktop& editor_desktop(Shell& shell);

// The page of "main" moves into the floating panel when it is first shown;
// false when there is no window "main".
bool register_panel_host(Shell& shell);

// Calls `closed` on the main thread each time the user closes the floating
// panel (and with it whatever the page showed in it, the capture editor too).
void when_panel_closes(Shell& shell, std::function<void()> closed);

// Installs the status item and its menu once (the icon `png` shown as a
// white silhouette; each item calls `on_action`), and from then on
// hides the panel on clicks outside it unless it is pinned. No tray host is
// no error.
void install_menu(Shell& shell, std::span<const std::uint8_t> png, std::function<void(MenuAction)> on_action);

// How a second start of the program reaches the first one on the same data
// folder: a Unix socket in that folder, which only the holder of the
// folder's lock listens on. A knock asks the first program to bring its
// panel forward; nothing else travels through it.
//
// Listens on `socket` from the GLib main loop (replacing a file left there
// by a program that ended without cleaning up; the caller holds the folder's
// lock, so nobody else can be listening). Every knock by a process of this
// user calls `on_knock` on the main thread. "io_error" when the socket
// cannot be made. Main thread; the door stays open until the process ends.
Result<void> open_instance_door(const std::filesystem::path& socket, std::function<void()> on_knock);

// Knocks on `socket` and waits (at most a few seconds) for the program
// behind it to answer that its panel is coming forward: true then. False
// when nobody answers. Any thread; needs no display.
bool knock_on_instance_door(const std::filesystem::path& socket);

}  // namespace quilo::native
