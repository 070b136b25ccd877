// SPDX-License-Identifier: MIT
// The desktop for the command side: the floating panel that carries the page
// of "main", the preferences window, permissions, the program's file and the
// browser, on GTK and X11.
#include <gtk/gtk.h>

#include <memory>

#include "desktop_permissions.h"
#include "editor_backdrops.h"
#include "floating_panel.h"
#include "gtk_capture_desktop.h"
#include "gtk_editor_desktop.h"
#include "native/native.h"
#include "outside_presses.h"
#include "program_file.h"
#include "status_item.h"
#include "web_window.h"

namespace quilo::native {

namespace {

class ShellDesktop final : public Desktop {
 public:
  explicit ShellDesktop(Shell& shell)
      : shell_(shell),
        panel_([this, &shell] {
          // The capture views in "main" learn that their window went away.
          shell.events().notify("main", "capture-closed");
          if (panel_closed_) panel_closed_();
        }) {}

  void when_panel_closes(std::function<void()> closed) { panel_closed_ = std::move(closed); }

  bool register_panel_host() {
    WebWindow* host = shell_.find_window("main");
    return host && panel_.register_host(*host);
  }

  void watch_outside_presses() {
    // While the capture editor lies in the panel, a press beside it (on the
    // dimmed screen) must not hide it.
    if (!presses_) presses_ = std::make_unique<OutsidePresses>([this](int x, int y) {
      if (!editor_.placed()) panel_.press_at(x, y);
    });
  }

  GtkEditorDesktop& editor() { return editor_; }
  GtkCaptureDesktop& capture() { return capture_; }

  bool has_window(std::string_view label) override { return shell_.has_window(label); }

  Result<void> focus_window(std::string_view label) override {
    // The page of "main" is seen in the floating panel, never in its host.
    if (label == "main") {
      panel_.show(true);
      return {};
    }
    WebWindow* window = shell_.find_window(label);
    if (!window) return fail("window_error", "no window " + std::string(label));
    gtk_window_present(window->window());
    return {};
  }

  Result<void> create_window(const WindowSpec& spec) override {
    TRY(shell_.open_window(
        {.label = spec.label, .title = spec.title, .width = spec.width, .height = spec.height, .page = spec.page}));
    WebWindow* window = shell_.find_window(spec.label);
    if (!window) return fail("window_error", "the window did not open");
    GdkGeometry minimum{.min_width = spec.min_width, .min_height = spec.min_height};
    gtk_window_set_geometry_hints(window->window(), nullptr, &minimum, GDK_HINT_MIN_SIZE);
    return {};
  }

  void show_panel(bool focus) override { panel_.show(focus); }
  // The editor's frame is the region's, whatever the page asks.
  void drag_panel() override {
    if (!editor_.placed()) panel_.begin_drag();
  }
  void fit_panel(double height) override {
    if (!editor_.placed()) panel_.fit_height(height);
  }
  void pin_panel(bool pinned) override { panel_.pin(pinned); }

  bool accessibility_enabled() override { return native::accessibility_enabled(); }
  bool screen_capturable() override { return native::screen_capturable(); }
  bool through_xwayland() override { return native::through_xwayland(); }
  void open_privacy_settings(bool screen) override { native::open_privacy_settings(screen); }
  Result<void> switch_accessibility_on() override { return native::switch_accessibility_on(); }

  bool start_app_drag(std::string_view label) override {
    auto file = program_file(g_get_prgname());
    if (!file) return false;
    // The page of "main" lives in the panel once there is one.
    GtkWindow* from = label == "main" && panel_.window() ? panel_.window() : nullptr;
    if (!from) {
      WebWindow* window = shell_.find_window(label);
      from = window ? window->window() : nullptr;
    }
    return drag_file(from, *file);
  }

  bool reveal_app() override {
    auto file = program_file(g_get_prgname());
    return file && reveal_file(*file);
  }

  Result<void> open_address(const std::string& address) override {
    GError* raw = nullptr;
    if (g_app_info_launch_default_for_uri(address.c_str(), nullptr, &raw)) return {};
    GErrorPtr error(raw);
    return fail("window_error", error ? error->message : "no browser");
  }

 private:
  Shell& shell_;
  FloatingPanel panel_;
  // The dimmed screens a capture leaves around the editor: made by the
  // capture's overlay, kept below the editor's window.
  EditorBackdrops backdrops_;
  // The editing window: the panel once there is one, else the page's host.
  GtkEditorDesktop editor_{[this]() -> EditingWindow {
    if (panel_.window()) return {panel_.window(), true};
    WebWindow* host = shell_.find_window("main");
    return {host ? host->window() : nullptr, false};
  }, backdrops_};
  GtkCaptureDesktop capture_{backdrops_};
  std::unique_ptr<OutsidePresses> presses_;
  std::function<void()> panel_closed_;
};

ShellDesktop& the_desktop(Shell& shell) {
  // Never destroyed: at exit GTK may already be gone (the editor's
  // backdrops live here), and the screen goes with the program anyway.
  static auto* desktop = new ShellDesktop(shell);
  return *desktop;
}

}  // namespace

Desktop& shell_desktop(Shell& shell) { return the_desktop(shell); }

bool register_panel_host(Shell& shell) { return the_desktop(shell).register_panel_host(); }

void when_panel_closes(Shell& shell, std::function<void()> closed) {
  the_desktop(shell).when_panel_closes(std::move(closed));
}

EditorDesktop& editor_desktop(Shell& shell) { return the_desktop(shell).editor(); }

CaptureDesktop& capture_desktop(Shell& shell) { return the_desktop(shell).capture(); }

void install_menu(Shell& shell, std::span<const std::uint8_t> png, std::function<void(MenuAction)> on_action) {
  install_status_item(png, std::move(on_action));
  the_desktop(shell).watch_outside_presses();
}

}  // namespace quilo::native
