// SPDX-License-Identifier: MIT
#include "floating_panel.h"

#include <algorithm>

#include "dispatch/native_guard.h"
#include "see_through.h"
#include "window_focus.h"
#include "windows/panel_height.h"

namespace quilo::native {

namespace {

constexpr int min_width = 320, min_height = 120;

// Moves the page from one container to another without letting it die in
// between.
void move_view(GtkWidget* view, GtkContainer* from, GtkContainer* to) {
  g_object_ref(view);
  gtk_container_remove(from, view);
  gtk_container_add(to, view);
  g_object_unref(view);
}

Frame frame_of(GtkWindow* window) {
  int x = 0, y = 0, width = 0, height = 0;
  gtk_window_get_position(window, &x, &y);
  gtk_window_get_size(window, &width, &height);
  return {double(x), double(y), double(width), double(height)};
}

// The usable area of the monitor the window is on (of the primary one while
// it is not on screen yet).
Frame visible_frame(GtkWindow* window) {
  GdkDisplay* display = gtk_widget_get_display(GTK_WIDGET(window));
  GdkWindow* own = gtk_widget_get_window(GTK_WIDGET(window));
  GdkMonitor* monitor = own ? gdk_display_get_monitor_at_window(display, own) : nullptr;
  if (!monitor) monitor = gdk_display_get_primary_monitor(display);
  if (!monitor) monitor = gdk_display_get_monitor(display, 0);
  GdkRectangle area{};
  if (monitor) gdk_monitor_get_workarea(monitor, &area);
  return {double(area.x), double(area.y), double(area.width), double(area.height)};
}

bool primary_button_held(GtkWidget* widget, int& x, int& y) {
  GdkSeat* seat = gdk_display_get_default_seat(gtk_widget_get_display(widget));
  GdkDevice* pointer = seat ? gdk_seat_get_pointer(seat) : nullptr;
  if (!pointer) return false;
  GdkModifierType state{};
  gdk_device_get_state(pointer, gdk_get_default_root_window(), nullptr, &state);
  gdk_device_get_position(pointer, nullptr, &x, &y);
  return state & GDK_BUTTON1_MASK;
}

}  // namespace

FloatingPanel::~FloatingPanel() {
  if (panel_) gtk_widget_destroy(panel_.get());
}

bool FloatingPanel::register_host(WebWindow& host) {
  if (!host.view()) return false;
  host_ = &host;
  return true;
}

void FloatingPanel::create() {
  panel_ = retain(gtk_window_new(GTK_WINDOW_TOPLEVEL));
  GtkWindow* panel = window();
  GtkWindow* host = host_->window();
  gtk_window_set_title(panel, gtk_window_get_title(host));
  gtk_window_set_role(panel, "main");
  // The page draws its own header and is dragged by it.
  gtk_window_set_decorated(panel, FALSE);
  gtk_window_set_type_hint(panel, GDK_WINDOW_TYPE_HINT_UTILITY);
  gtk_window_set_keep_above(panel, TRUE);
  gtk_window_set_skip_taskbar_hint(panel, TRUE);
  gtk_window_set_skip_pager_hint(panel, TRUE);
  gtk_window_stick(panel);
  int width = 0, height = 0;
  gtk_window_get_size(host, &width, &height);
  gtk_window_set_default_size(panel, width, height);
  GdkGeometry minimum{.min_width = min_width, .min_height = min_height};
  gtk_window_set_geometry_hints(panel, nullptr, &minimum, GDK_HINT_MIN_SIZE);
  gtk_window_set_position(panel, GTK_WIN_POS_CENTER);
  // The capture editor lies in the panel and shows the screen around the
  // region through it; the visual can only be chosen before the window exists.
  allow_see_through(panel_.get());

  move_view(GTK_WIDGET(host_->view()), GTK_CONTAINER(host), GTK_CONTAINER(panel));
  gtk_widget_hide(GTK_WIDGET(host));

  auto on_delete = +[](GtkWidget*, GdkEvent*, gpointer self) -> gboolean {
    guard_native_callback("panel_closed", [&] { static_cast<FloatingPanel*>(self)->close(); });
    return TRUE;
  };
  g_signal_connect(panel, "delete-event", G_CALLBACK(on_delete), this);
}

void FloatingPanel::close() {
  if (!panel_) return;
  move_view(GTK_WIDGET(host_->view()), GTK_CONTAINER(panel_.get()), GTK_CONTAINER(host_->window()));
  // Not from inside the panel's own signal handler: destroy it once that returned.
  GtkWidget* closing = panel_.release();
  g_idle_add_full(G_PRIORITY_DEFAULT, +[](gpointer widget) -> gboolean {
    gtk_widget_destroy(GTK_WIDGET(widget));
    g_object_unref(widget);
    return G_SOURCE_REMOVE;
  }, closing, nullptr);
  on_closed_();
}

void FloatingPanel::show(bool focus) {
  if (!host_) return;
  if (!panel_) create();
  GtkWindow* panel = window();
  if (focus) {
    present_with_focus(panel);
    gtk_widget_grab_focus(GTK_WIDGET(host_->view()));
    return;
  }
  // Mapped without the keyboard: the program the user works in keeps it.
  gtk_window_set_focus_on_map(panel, FALSE);
  gtk_widget_show(panel_.get());
  if (GdkWindow* own = gtk_widget_get_window(panel_.get())) gdk_window_raise(own);
}

void FloatingPanel::begin_drag() {
  if (!visible()) return;
  int x = 0, y = 0;
  if (!primary_button_held(panel_.get(), x, y)) return;
  gtk_window_begin_move_drag(window(), 1, x, y, GDK_CURRENT_TIME);
}

void FloatingPanel::fit_height(double height) {
  if (!panel_) return;
  auto fitted = fit_panel_height(frame_of(window()), visible_frame(window()), height);
  if (!fitted) return;
  gtk_window_move(window(), int(fitted->x), int(fitted->y));
  gtk_window_resize(window(), int(fitted->width), std::max(1, int(fitted->height)));
}

void FloatingPanel::press_at(int x, int y) {
  if (pinned_ || !visible()) return;
  Frame frame = frame_of(window());
  bool inside = x >= frame.x && x < frame.x + frame.width && y >= frame.y && y < frame.y + frame.height;
  if (!inside) gtk_widget_hide(panel_.get());
}

}  // namespace quilo::native
