// SPDX-License-Identifier: MIT
// The desktop shell: one WebKit context, the windows, and the ways between
// the pages and the program.
#include <gtk/gtk.h>

#include "command_bridge.h"
#include "core/main_thread.h"
#include "gtk_main_queue.h"
#include "gtk_theme.h"
#include "dispatch/http_answer.h"
#include "dispatch/native_guard.h"
#include "native/native.h"
#include "page_assets.h"
#include "page_events.h"
#include "page_scheme.h"
#include "scheme_route.h"
#include "web_context.h"
#include "window_registry.h"

namespace quilo::native {

namespace {

// Merges the lambdas passed to it into one visitor, so std::visit picks the overload matching the
// route's type.
template <class... F>
struct Overloaded : F... {
  using F::operator()...;
};

// Only 405 reads method_not_allowed in the JSON body; every other status, 404 included, reads
// not_found.
HttpAnswer refusal(int status) {
  return {status, "application/json", dump_json(Json{{"error", status == 405 ? "method_not_allowed" : "not_found"}})};
}

}  // namespace

// Serves the quilo scheme itself, as the SchemeHandler given to the web context. Members are
// destroyed in reverse order, so windows go before the events, context, bridge, queue and options
// their callbacks use.
struct Shell::Parts final : SchemeHandler {
  explicit Parts(ShellOptions shell_options) : options(std::move(shell_options)) {}

  void handle(WebKitURISchemeRequest* request) override;
  WebWindow& create_window(const WindowConfig& config, WebKitWebView* related);
  void attach_probe(WebWindow& window);
  void keep_out_of_taskbar(WebWindow& window);
  void close_window(const std::string& label);

  ShellOptions options;
  Shell* shell = nullptr;  // the owner, known before any window exists
  GtkMainQueue main_queue;
  CommandBridge bridge{main_queue};
  GtkTheme theme{main_queue};
  GObjectPtr<WebKitWebContext> context;
  GObjectPtr<WebKitSettings> settings;
  // Set by use_accessory_policy; create_window then keeps every later window out of the taskbar
  // and pager too.
  bool accessory = false;
  WindowRegistry windows;  // after everything its windows' callbacks reach
  PageEvents events{windows, main_queue};
};

void Shell::Parts::handle(WebKitURISchemeRequest* request) {
  const char* method = webkit_uri_scheme_request_get_http_method(request);
  // A request for which WebKit reports no method is routed as GET, so it can only read page files.
  auto route = route_scheme_request(method ? method : "GET", webkit_uri_scheme_request_get_uri(request));
  std::visit(Overloaded{
                 [&](const AssetRequest& asset) {
                   // A page file that is not found is answered 404, like an unknown address.
                   const PageAsset* file = find_page_asset(asset.path);
                   if (!file) return finish_scheme_request(request, refusal(404));
                   finish_with_page_file(request, file->bytes, file->content_type,
                                         options.config.content_security_policy);
                 },
                 [&](CommandInvocation& call) {
                   // The caller is found by its web view. A view no registered window owns gets
                   // 404; otherwise the bridge learns the caller's label.
                   const WebWindow* caller = windows.find(webkit_uri_scheme_request_get_web_view(request));
                   if (!caller) return finish_scheme_request(request, refusal(404));
                   bridge.invoke_from_scheme(request, std::move(call.command), caller->label());
                 },
                 [&](const RefusedRequest& refused) { finish_scheme_request(request, refusal(refused.status)); },
             },
             route);
}

// Registers the window, then wires the bridge, the probe and the taskbar hints, and only then
// loads the page, so the page's first scripts and requests find them in place.
WebWindow& Shell::Parts::create_window(const WindowConfig& config, WebKitWebView* related) {
  WebWindow& window =
      windows.add(std::make_unique<WebWindow>(config, context.get(), settings.get(), related));
  bridge.attach(window.content(), window.label());
  if (options.probe) attach_probe(window);
  if (accessory) keep_out_of_taskbar(window);

  struct Closer {
    Parts* parts;
    std::string label;
  };
  // Returning TRUE stops GTK's default handling, so the delete-event itself never destroys the
  // window; main is hidden and others are removed later.
  auto on_delete = +[](GtkWidget* widget, GdkEvent*, gpointer data) -> gboolean {
    auto* closer = static_cast<Closer*>(data);
    guard_native_callback("close_window", [&] {
      // The main window is the program's face for the whole run: closing it only hides it.
      if (closer->label == "main") return gtk_widget_hide(widget);
      closer->parts->close_window(closer->label);
    });
    return TRUE;
  };
  // One Closer per window, freed by the destroy-notify when the handler is disconnected along with
  // the widget.
  g_signal_connect_data(window.window(), "delete-event", G_CALLBACK(on_delete), new Closer{this, window.label()},
                        [](gpointer data, GClosure*) { delete static_cast<Closer*>(data); }, GConnectFlags(0));
  window.load(config.page);
  return window;
}

// The label is copied into the task, so it stays valid after the window and its Closer are gone.
void Shell::Parts::close_window(const std::string& label) {
  // Not from inside the window's own signal: destroy it once that returned.
  main_queue.post([this, label] { windows.remove(label); });
}

// Injects the probe script at document start in the top frame and registers a reply-capable
// handler named quiloProbe, whose messages arrive through the signal connected below.
void Shell::Parts::attach_probe(WebWindow& window) {
  WebKitUserScript* script =
      webkit_user_script_new(options.probe->script.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                             WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
  webkit_user_content_manager_add_script(window.content(), script);
  // The content manager keeps the script once it is added, so our own reference is dropped.
  webkit_user_script_unref(script);
  webkit_user_content_manager_register_script_message_handler_with_reply(window.content(), "quiloProbe", nullptr);

  struct Reporter {
    Shell* shell;
    const PageProbe* probe;
    std::string label;
  };
  auto on_report = +[](WebKitUserContentManager*, JSCValue* value, WebKitScriptMessageReply*, gpointer data) -> gboolean {
    auto* reporter = static_cast<Reporter*>(data);
    guard_native_callback("probe_report", [&] {
      GCharPtr text(jsc_value_to_string(value));
      // A value that yields no string reaches on_report as empty text.
      reporter->probe->on_report(*reporter->shell, reporter->label, text ? text.get() : "");
    });
    return TRUE;
  };
  // probe points into options, which Parts holds until after its windows and their handlers are
  // gone.
  g_signal_connect_data(window.content(), "script-message-with-reply-received::quiloProbe", G_CALLBACK(on_report),
                        new Reporter{shell, &*options.probe, window.label()},
                        [](gpointer data, GClosure*) { delete static_cast<Reporter*>(data); }, GConnectFlags(0));
}

void Shell::Parts::keep_out_of_taskbar(WebWindow& window) {
  gtk_window_set_skip_taskbar_hint(window.window(), TRUE);
  gtk_window_set_skip_pager_hint(window.window(), TRUE);
}

// Order matters: the names and the web process environment come before GTK starts, and the main
// thread is claimed only once GTK is up.
Result<std::unique_ptr<Shell>> Shell::start(ShellOptions options) {
  // Before GTK starts: X11 names the window class after it.
  g_set_prgname(options.config.identifier.c_str());
  g_set_application_name(options.config.product_name.c_str());
  prepare_web_process_environment(options.trims);
  // Everything native here speaks X11 (key grabs, panel placement, screen
  // reads); in a Wayland session it runs through XWayland, and a session
  // without any X display cannot host the program at all.
  gdk_set_allowed_backends("x11");
  if (!gtk_init_check(nullptr, nullptr)) return fail("display_unavailable", "cannot open the display");
  // GTK is bound to this thread from here on.
  claim_main_thread();

  std::unique_ptr<Shell> shell(new Shell(std::make_unique<Parts>(std::move(options))));
  Parts& parts = *shell->parts_;
  // Stored before any window exists, so each probe Reporter gets a non-null shell.
  parts.shell = shell.get();
  parts.context = create_web_context(parts.options.trims, parts);
  parts.settings = create_web_settings(parts.options.trims);
  webkit_settings_set_user_agent_with_application_details(
      parts.settings.get(), parts.options.config.product_name.c_str(), parts.options.config.version.c_str());
  for (const WindowConfig& config : parts.options.config.windows) {
    const auto& open = parts.windows.all();
    // With the shared trim on and three configured windows, the second and third are both related
    // to the first one's view.
    bool join = parts.options.trims.shared_web_process && !open.empty();
    parts.create_window(config, join ? open.front()->view() : nullptr);
  }
  return shell;
}

Shell::Shell(std::unique_ptr<Parts> parts) : parts_(std::move(parts)) {}
Shell::~Shell() = default;

void Shell::serve_commands(CommandInvoker invoker) { parts_->bridge.serve(std::move(invoker)); }

void Shell::use_accessory_policy() {
  parts_->accessory = true;
  // Covers windows already open; accessory makes create_window do the same for later ones.
  for (const auto& window : parts_->windows.all()) parts_->keep_out_of_taskbar(*window);
}

bool Shell::has_window(std::string_view label) const { return parts_->windows.find(label) != nullptr; }
WebWindow* Shell::find_window(std::string_view label) const { return parts_->windows.find(label); }

Result<void> Shell::show_window(std::string_view label) {
  WebWindow* window = parts_->windows.find(label);
  if (!window) return fail("window_error", "no window " + std::string(label));
  // The window is shown without taking focus from whichever window has it.
  gtk_window_set_focus_on_map(window->window(), FALSE);
  gtk_widget_show(GTK_WIDGET(window->window()));
  return {};
}

Result<void> Shell::open_window(const WindowConfig& config) {
  WebWindow* window = parts_->windows.find(config.label);
  // An open window is reused: only config.page is loaded again, and the window is then raised.
  if (window) {
    window->load(config.page);
  } else {
    WebWindow* main = parts_->windows.find("main");
    // A new window requires main to exist, even when process sharing is off.
    if (!main) return fail("window_error", "no main window");
    window = &parts_->create_window(config, parts_->options.trims.shared_web_process ? main->view() : nullptr);
  }
  gtk_window_present(window->window());
  return {};
}

EventSink& Shell::events() { return parts_->events; }
MainQueue& Shell::main_queue() { return parts_->main_queue; }
ThemeTarget& Shell::theme() { return parts_->theme; }

// Blocks in GTK's loop until quit() or another gtk_main_quit call ends it.
void Shell::run() { gtk_main(); }
void Shell::quit() { gtk_main_quit(); }

}  // namespace quilo::native
