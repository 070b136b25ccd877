// SPDX-License-Identifier: MIT
#include "hidden_own_windows.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <gdk/gdkx.h>
#include <gtk/gtkx.h>

#include <algorithm>
#include <string_view>

#include "x11_error_trap.h"

namespace quilo::native {

namespace {

// How often the screen is looked at while our windows leave it: about a
// frame of a 60 Hz screen.
constexpr guint look_interval_ms = 16;
// Looks in a row that must see the same picture: two quiet frames outlast a
// compositor's fade and a program's repaint of what it uncovered.
constexpr int quiet_looks_needed = 3;
constexpr gint64 patience_us = 500'000;

// Whether the server still has `xid` inside a window manager's frame.
bool framed(Display* display, Window xid) {
  Window root = 0, parent = 0, *children = nullptr;
  unsigned int count = 0;
  if (!XQueryTree(display, xid, &root, &parent, &children, &count)) return false;
  if (children) XFree(children);
  return parent != root;
}

// A hash of the screen's pixels inside `area`; 0 when they cannot be read.
std::size_t look_at(Display* display, const GdkRectangle& area) {
  int width = DisplayWidth(display, DefaultScreen(display)), height = DisplayHeight(display, DefaultScreen(display));
  int x = std::clamp(area.x, 0, width), y = std::clamp(area.y, 0, height);
  int right = std::clamp(area.x + area.width, x, width), bottom = std::clamp(area.y + area.height, y, height);
  if (right == x || bottom == y) return 0;
  XImage* image =
      XGetImage(display, DefaultRootWindow(display), x, y, right - x, bottom - y, AllPlanes, ZPixmap);
  if (!image) return 0;
  std::size_t hash = std::hash<std::string_view>{}(
      std::string_view(image->data, static_cast<std::size_t>(image->bytes_per_line) * image->height));
  XDestroyImage(image);
  return hash;
}

}  // namespace

HiddenOwnWindows::~HiddenOwnWindows() { show_again(); }

void HiddenOwnWindows::hide(std::function<void()> gone) {
  show_again();
  GList* toplevels = gtk_window_list_toplevels();
  for (GList* item = toplevels; item; item = item->next) {
    GtkWidget* window = GTK_WIDGET(item->data);
    // A plug (the status icon) lives inside the tray, part of the desktop
    // in the picture; hiding it would take it out of the tray meanwhile.
    if (!gtk_widget_get_mapped(window) || GTK_IS_PLUG(window)) continue;
    Hidden own{GTK_WIDGET(g_object_ref(window)), 0, 0, {}, 0, false, 0};
    gtk_window_get_position(GTK_WINDOW(window), &own.x, &own.y);
    GdkWindow* gdk_window = gtk_widget_get_window(window);
    gdk_window_get_frame_extents(gdk_window, &own.frame);
    own.xid = gdk_x11_window_get_xid(gdk_window);
    hidden_.push_back(own);
  }
  g_list_free(toplevels);
  if (hidden_.empty()) return gone();
  gone_ = std::move(gone);
  for (Hidden& own : hidden_) {
    own.unmap_handler = g_signal_connect(own.window, "unmap-event", G_CALLBACK(+[](GtkWidget*, GdkEvent*, gpointer data) -> gboolean {
      static_cast<Hidden*>(data)->unmapped = true;
      return FALSE;
    }), &own);
    gtk_widget_hide(own.window);
  }
  gdk_display_flush(gdk_display_get_default());
  deadline_ = g_get_monotonic_time() + patience_us;
  last_look_ = 0;
  quiet_looks_ = 0;
  look_again();
}

void HiddenOwnWindows::look_again() {
  next_look_.start(look_interval_ms, [this] {
    if (!poll()) return look_again();
    auto gone = std::move(gone_);
    gone_ = nullptr;
    gone();
  });
}

bool HiddenOwnWindows::poll() {
  if (g_get_monotonic_time() >= deadline_) return true;
  GdkDisplay* display = gdk_display_get_default();
  Display* xdisplay = GDK_DISPLAY_XDISPLAY(display);
  X11ErrorTrap trap(display);
  for (const Hidden& own : hidden_) {
    if (!own.unmapped || framed(xdisplay, own.xid)) return false;
  }
  std::size_t look = 0;
  for (const Hidden& own : hidden_) look = look * 31 + look_at(xdisplay, own.frame);
  quiet_looks_ = look == last_look_ ? quiet_looks_ + 1 : 1;
  last_look_ = look;
  return quiet_looks_ >= quiet_looks_needed;
}

void HiddenOwnWindows::show_again() {
  next_look_.stop();
  gone_ = nullptr;
  for (const Hidden& own : hidden_) {
    g_signal_handler_disconnect(own.window, own.unmap_handler);
    gtk_window_move(GTK_WINDOW(own.window), own.x, own.y);
    gtk_widget_show(own.window);
    g_object_unref(own.window);
  }
  hidden_.clear();
}

}  // namespace quilo::native
