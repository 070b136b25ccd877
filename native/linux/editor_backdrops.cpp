// SPDX-License-Identifier: MIT
#include "editor_backdrops.h"

#include <X11/Xlib.h>
#include <gdk/gdkx.h>

#include <algorithm>
#include <vector>

#include "overlay_drawing.h"
#include "see_through.h"
#include "x11_error_trap.h"

namespace quilo::native {

struct EditorBackdrops::Backdrop {
  GtkWidget* window;
  Rect screen;  // global
  Rect hole;    // the window's own coordinates
  cairo_surface_t* shot;  // referenced; null where a compositor shows what lies beneath
};

namespace {

gboolean draw_backdrop_window(GtkWidget*, cairo_t* cr, gpointer data) {
  auto* backdrop = static_cast<EditorBackdrops::Backdrop*>(data);
  draw_backdrop(cr, backdrop->shot, backdrop->screen, backdrop->hole);
  return TRUE;
}

Window xid_of(GtkWidget* widget) {
  GdkWindow* window = gtk_widget_get_window(widget);
  return window ? gdk_x11_window_get_xid(window) : 0;
}

// The root's child that holds `window`: the window manager's frame around
// it, or the window itself without one.
Window top_level_frame(Display* display, Window window) {
  Window root = 0, parent = 0, *children = nullptr;
  unsigned int count = 0;
  while (window && XQueryTree(display, window, &root, &parent, &children, &count)) {
    if (children) XFree(children);
    if (parent == root) return window;
    window = parent;
  }
  return 0;
}

// The root's children, bottom to top.
std::vector<Window> stacking_order(Display* display) {
  Window root = 0, parent = 0, *children = nullptr;
  unsigned int count = 0;
  if (!XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count)) return {};
  std::vector<Window> order(children, children + count);
  if (children) XFree(children);
  return order;
}

// Whether the windows right below `frame` are exactly `backdrops`.
bool right_below(const std::vector<Window>& order, Window frame, const std::vector<Window>& backdrops) {
  auto editor = std::ranges::find(order, frame);
  if (editor == order.end() || editor - order.begin() < std::ptrdiff_t(backdrops.size())) return false;
  return std::all_of(editor - backdrops.size(), editor,
                     [&](Window w) { return std::ranges::find(backdrops, w) != backdrops.end(); });
}

// GTK tells the compositor that a window with an opaque background is
// opaque all over (_NET_WM_OPAQUE_REGION); mutter then paints nothing of
// what lies beneath (a black screen) and xfwm4 leaves what it painted there
// before (the overlay's ghosts). A backdrop paints only its dimming.
void clear_background(GtkWidget* window) {
  static GtkCssProvider* clear = [] {
    GtkCssProvider* provider = gtk_css_provider_new();
    gtk_css_provider_load_from_data(provider, "window { background-color: transparent; }", -1, nullptr);
    return provider;
  }();
  gtk_style_context_add_provider(gtk_widget_get_style_context(window), GTK_STYLE_PROVIDER(clear),
                                 GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
  gtk_widget_set_app_paintable(window, TRUE);
  if (GdkWindow* own = gtk_widget_get_window(window)) gdk_window_set_opaque_region(own, nullptr);
}


}  // namespace

EditorBackdrops::EditorBackdrops() = default;

EditorBackdrops::~EditorBackdrops() { remove(); }

void EditorBackdrops::adopt(GtkWidget* window, Rect screen, Rect hole, cairo_surface_t* shot) {
  auto backdrop = std::make_unique<Backdrop>(
      Backdrop{window, screen, {}, see_through(window) ? nullptr : cairo_surface_reference(shot)});
  if (!hole.empty()) backdrop->hole = {hole.x - screen.x, hole.y - screen.y, hole.width, hole.height};
  if (GtkWidget* content = gtk_bin_get_child(GTK_BIN(window))) gtk_widget_destroy(content);
  clear_background(window);
  GtkWidget* area = gtk_drawing_area_new();
  g_signal_connect(area, "draw", G_CALLBACK(draw_backdrop_window), backdrop.get());
  gtk_container_add(GTK_CONTAINER(window), area);
  gtk_widget_show(area);
  // The pointer goes through to whatever lies beneath, the editor included.
  cairo_region_t* nowhere = cairo_region_create();
  gtk_widget_input_shape_combine_region(window, nowhere);
  cairo_region_destroy(nowhere);
  backdrops_.push_back(std::move(backdrop));
  if (!monitors_handler_) {
    monitors_handler_ = g_signal_connect_swapped(gdk_screen_get_default(), "monitors-changed",
                                                 G_CALLBACK(+[](EditorBackdrops* self) { self->remove(); }), this);
  }
  restack();
}

void EditorBackdrops::keep_below(GtkWindow* editor) {
  if (!shown()) return;
  if (editor_ != editor) {
    if (editor_) g_object_remove_weak_pointer(G_OBJECT(editor_), reinterpret_cast<gpointer*>(&editor_));
    editor_ = editor;
    g_object_add_weak_pointer(G_OBJECT(editor_), reinterpret_cast<gpointer*>(&editor_));
  }
  watch_stacking();
  restack();
}

void EditorBackdrops::restack() {
  if (!editor_ || !gtk_widget_get_realized(GTK_WIDGET(editor_))) return;
  GdkDisplay* display = gdk_display_get_default();
  Display* xdisplay = GDK_DISPLAY_XDISPLAY(display);
  // The editor's frame may go at any moment (its window manager unmaps it
  // first): the requests then simply fail.
  X11ErrorTrap trap(display);
  Window frame = top_level_frame(xdisplay, xid_of(GTK_WIDGET(editor_)));
  std::vector<Window> below;
  for (const auto& backdrop : backdrops_) {
    if (Window w = xid_of(backdrop->window)) below.push_back(w);
  }
  // Some window managers (metacity) put a backdrop back above the editor
  // after we moved it; moving them only when they are out of place answers
  // that without answering our own moves for ever.
  if (!frame || right_below(stacking_order(xdisplay), frame, below)) return;
  for (Window w : below) {
    XWindowChanges changes{};
    changes.sibling = frame;
    changes.stack_mode = Below;
    XConfigureWindow(xdisplay, w, CWSibling | CWStackMode, &changes);
  }
}

// A window manager raises the window it maps or focuses, and a click that
// went through a backdrop raises the program beneath: each such change of
// the stacking puts the backdrops back under the editor.
void EditorBackdrops::watch_stacking() {
  if (watching_) return;
  watching_ = true;
  GdkWindow* root = gdk_get_default_root_window();
  Display* xdisplay = GDK_WINDOW_XDISPLAY(root);
  XWindowAttributes attributes{};
  XGetWindowAttributes(xdisplay, GDK_WINDOW_XID(root), &attributes);
  root_events_ = attributes.your_event_mask;
  XSelectInput(xdisplay, GDK_WINDOW_XID(root), root_events_ | SubstructureNotifyMask);
  gdk_window_add_filter(root, on_root_event, this);
}

GdkFilterReturn EditorBackdrops::on_root_event(GdkXEvent* native, GdkEvent*, gpointer data) {
  auto* self = static_cast<EditorBackdrops*>(data);
  const XEvent& event = *static_cast<XEvent*>(native);
  Window changed = 0;
  if (event.type == ConfigureNotify) changed = event.xconfigure.window;
  if (event.type == MapNotify) changed = event.xmap.window;
  if (!changed || self->restack_idle_) return GDK_FILTER_CONTINUE;
  self->restack_idle_ = g_idle_add(+[](gpointer data) -> gboolean {
    auto* self = static_cast<EditorBackdrops*>(data);
    self->restack_idle_ = 0;
    self->restack();
    return G_SOURCE_REMOVE;
  }, self);
  return GDK_FILTER_CONTINUE;
}

void EditorBackdrops::remove() {
  if (restack_idle_) g_source_remove(restack_idle_);
  restack_idle_ = 0;
  if (watching_) {
    // Every other program's window moves would otherwise wake us for good.
    GdkWindow* root = gdk_get_default_root_window();
    XSelectInput(GDK_WINDOW_XDISPLAY(root), GDK_WINDOW_XID(root), root_events_);
    gdk_window_remove_filter(root, on_root_event, this);
  }
  watching_ = false;
  if (monitors_handler_) g_signal_handler_disconnect(gdk_screen_get_default(), monitors_handler_);
  monitors_handler_ = 0;
  if (editor_) g_object_remove_weak_pointer(G_OBJECT(editor_), reinterpret_cast<gpointer*>(&editor_));
  editor_ = nullptr;
  for (const auto& backdrop : backdrops_) {
    gtk_widget_destroy(backdrop->window);
    if (backdrop->shot) cairo_surface_destroy(backdrop->shot);
  }
  backdrops_.clear();
}

}  // namespace quilo::native
