// SPDX-License-Identifier: MIT
#include "region_overlay.h"

#include <gdk/gdkkeysyms.h>
#include <gdk/gdkx.h>
#include <gtk/gtk.h>

#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "capture/overlay/overlay_machine.h"
#include "capture_mode_bar.h"
#include "capture_toolbar.h"
#include "editor_backdrops.h"
#include "glib_timeout.h"
#include "hidden_own_windows.h"
#include "named_cursor.h"
#include "overlay_drawing.h"
#include "see_through.h"
#include "x11_screen_shot.h"
#include "x11_window_frames.h"

namespace quilo::native {

namespace {

namespace fx = overlay_effect;

// How long grab waits before trying again when the seat grab failed.
constexpr guint grab_retry_ms = 50;

Rect rect_of(const GdkRectangle& r) {
  return {static_cast<double>(r.x), static_cast<double>(r.y), static_cast<double>(r.width), static_cast<double>(r.height)};
}

// One monitor's overlay window: the frozen shot drawn under the selection,
// the action toolbar and the mode bar on a layer above it.
struct Panel {
  GtkWidget* window = nullptr;
  GtkWidget* area = nullptr;
  std::unique_ptr<CaptureToolbar> toolbar;
  std::unique_ptr<CaptureModeBar> mode_bar;
};

// Any shape outside the four listed falls back to the crosshair.
const char* cursor_name(SelectionCursor shape) {
  switch (shape) {
    case SelectionCursor::crosshair: return "crosshair";
    case SelectionCursor::move: return "grab";
    case SelectionCursor::resize_horizontal: return "ew-resize";
    case SelectionCursor::resize_vertical: return "ns-resize";
  }
  return "crosshair";
}

// The overlay's meaning of a key; nullopt for keys it leaves to the widgets
// (Tab and Space on the mode bar).
std::optional<OverlayKey> overlay_key(const GdkEventKey& event) {
  // Shift maps on both press and release, so the machine knows while it is held. Escape, Enter and
  // Ctrl+C act on press only; their releases, like all other keys, map to nullopt and pass on to
  // the widgets.
  bool pressed = event.type == GDK_KEY_PRESS;
  switch (event.keyval) {
    case GDK_KEY_Shift_L:
    case GDK_KEY_Shift_R: return pressed ? OverlayKey::shift_down : OverlayKey::shift_up;
    case GDK_KEY_Escape: return pressed ? std::optional(OverlayKey::escape) : std::nullopt;
    case GDK_KEY_Return:
    case GDK_KEY_KP_Enter: return pressed ? std::optional(OverlayKey::enter) : std::nullopt;
    case GDK_KEY_c:
    case GDK_KEY_C:
      if (pressed && (event.state & GDK_CONTROL_MASK)) return OverlayKey::copy;
      return std::nullopt;
    default: return std::nullopt;
  }
}

}  // namespace

// Joins GTK to the OverlayMachine. Panel events and toolbar and mode-bar choices go into the
// machine, and each effect list it returns is carried out by apply. The panels, grab, timers and
// shot stay only until finish tears them down.
struct RegionOverlay::Glue {
  RegionDone done;
  EditorBackdrops& backdrops;
  OverlayMachine machine;
  std::optional<ScreenShot> shot;
  // panels[i] is the machine's monitor i. index_of and the Cursor effect rely on this, and the
  // fixed size keeps each Panel at one address for the callbacks that hold it.
  std::vector<Panel> panels;  // in the machine's monitor order; never resized once made
  HiddenOwnWindows own_windows;  // out of the shot
  GtkWidget* indicator = nullptr;
  // patience and indicator_delay are the machine's timers, reached through timer(). grab_retry
  // serves only grab.
  GlibTimeout patience, indicator_delay, grab_retry;
  GtkWidget* grab_window = nullptr;  // the panel under the pointer as the overlay opened
  bool grabbed = false;
  gulong monitors_handler = 0;
  // Tells a PNG made on another thread whether anyone still waits for it.
  std::shared_ptr<int> alive = std::make_shared<int>();

  void show();
  void build_panel(Panel& panel, const OverlayMonitor& monitor);
  void grab();
  void apply(OverlayEffects effects);
  void refresh_toolbars();
  void capture(const fx::Capture& taken);
  void keep_as_backdrops(int holder, Rect region);
  void show_indicator(Rect region);
  void finish(Result<PickedRegion> result);
  void dismiss();
  void sync_mode_bars();
  // Every timer other than patience maps to indicator_delay.
  GlibTimeout& timer(OverlayTimer which) { return which == OverlayTimer::patience ? patience : indicator_delay; }
  int index_of(GtkWidget* widget) const;
  void draw(int index, cairo_t* cr);
};

namespace {

RegionOverlay::Glue* glue_of(gpointer data) { return static_cast<RegionOverlay::Glue*>(data); }

}  // namespace

// Matches a panel's window or its area, so the window's key handlers and the area's pointer
// handlers both map to the monitor. It gives -1 once dismiss or keep_as_backdrops has nulled the
// pointers.
int RegionOverlay::Glue::index_of(GtkWidget* widget) const {
  for (std::size_t i = 0; i < panels.size(); ++i) {
    if (panels[i].window == widget || panels[i].area == widget) return int(i);
  }
  return -1;
}

// show runs only after the program's own windows are hidden, so they are not in the shot. If the
// shot fails, the answer is an error before any panel exists.
void RegionOverlay::Glue::show() {
  GdkDisplay* display = gdk_display_get_default();
  Result<ScreenShot> taken = ScreenShot::take(display);
  if (!taken) return finish(fail(taken.error()));
  shot = std::move(*taken);
  // Windows are laid out in points, the screen's pixels are the device's:
  // GDK_SCALE pixels each way per point, the same on every monitor of an X
  // screen.
  double scale = gdk_window_get_scale_factor(gdk_get_default_root_window());
  // With scale 2, for example, a 3840×2160 pixel shot draws over a 1920×1080 point monitor.
  cairo_surface_set_device_scale(shot->surface(), scale, scale);
  std::vector<Rect> windows = window_frames(display);
  // The code treats window frames as device pixels and brings them into points, like the monitor
  // geometry the machine also gets.
  for (Rect& frame : windows) frame = scaled(frame, 1 / scale);

  int pointer_x = 0, pointer_y = 0;
  GdkSeat* seat = gdk_display_get_default_seat(display);
  gdk_device_get_position(gdk_seat_get_pointer(seat), nullptr, &pointer_x, &pointer_y);
  Point pointer{static_cast<double>(pointer_x), static_cast<double>(pointer_y)};

  std::vector<OverlayMonitor> monitors;
  for (int i = 0; i < gdk_display_get_n_monitors(display); ++i) {
    GdkMonitor* monitor = gdk_display_get_monitor(display, i);
    GdkRectangle area{}, work{};
    gdk_monitor_get_geometry(monitor, &area);
    gdk_monitor_get_workarea(monitor, &work);
    monitors.push_back({.screen = rect_of(area), .work_area = rect_of(work)});
  }
  // Sized once here and never resized after, which the index_of lookups and the captured panel
  // addresses depend on.
  panels.resize(monitors.size());
  for (std::size_t i = 0; i < monitors.size(); ++i) {
    build_panel(panels[i], monitors[i]);
    // Read after build_panel placed the bar, so the machine starts out knowing where each mode bar
    // is.
    monitors[i].mode_bar = panels[i].mode_bar->frame();
    // Keys and the pointer belong to the overlay while it is up, wherever
    // the pointer goes; the grab waits for the window under the pointer to be shown.
    if (monitors[i].screen.contains(pointer) || !grab_window) grab_window = panels[i].window;
  }
  // If start fails, the panels were built but never shown; finish's dismiss destroys them.
  Result<OverlayEffects> started = machine.start(std::move(monitors), std::move(windows), pointer, scale);
  if (!started) return finish(fail(started.error()));
  // Shown before the first effects apply: Cursor needs each area's GdkWindow, and the grab waits
  // for the map.
  for (Panel& panel : panels) gtk_widget_show_all(panel.window);
  apply(std::move(*started));
  // Kept in monitors_handler so that dismiss can disconnect it.
  monitors_handler = g_signal_connect(gdk_screen_get_default(), "monitors-changed",
                                      G_CALLBACK(+[](GdkScreen*, gpointer data) {
                                        Glue* g = glue_of(data);
                                        g->apply(g->machine.monitors_changed());
                                      }),
                                      this);
}

void RegionOverlay::Glue::build_panel(Panel& panel, const OverlayMonitor& monitor) {
  // Override-redirect: no window manager moves, decorates or animates it.
  panel.window = gtk_window_new(GTK_WINDOW_POPUP);
  gtk_window_set_title(GTK_WINDOW(panel.window), "奇洛截图");
  // Once a backdrop around the editor, it shows the live screen dimmed.
  allow_see_through(panel.window);
  gtk_window_move(GTK_WINDOW(panel.window), int(monitor.screen.x), int(monitor.screen.y));
  gtk_window_set_default_size(GTK_WINDOW(panel.window), int(monitor.screen.width), int(monitor.screen.height));
  // Realized so the panel already has its GdkWindow when keep_composited is called on it.
  gtk_widget_realize(panel.window);
  keep_composited(panel.window);
  // The toolbar and hints go on the overlay's upper layer, over the drawing.
  GtkWidget* layers = gtk_overlay_new();
  panel.area = gtk_drawing_area_new();
  gtk_container_add(GTK_CONTAINER(layers), panel.area);
  // Toolbar and mode-bar choices take the same path as pointer events: into the machine, then
  // through apply.
  panel.toolbar = std::make_unique<CaptureToolbar>([this](std::string_view id) { apply(machine.toolbar_action(id)); });
  gtk_overlay_add_overlay(GTK_OVERLAY(layers), panel.toolbar->widget());
  gtk_overlay_set_overlay_pass_through(GTK_OVERLAY(layers), panel.toolbar->widget(), TRUE);
  // Added last, so the mode bar stays in front of the toolbar.
  panel.mode_bar = std::make_unique<CaptureModeBar>([this](CaptureMode mode) { apply(machine.choose_mode(mode)); });
  // Placed from the monitor's size in points, within the panel.
  panel.mode_bar->place({monitor.screen.width, monitor.screen.height});
  gtk_overlay_add_overlay(GTK_OVERLAY(layers), panel.mode_bar->widget());
  gtk_overlay_set_overlay_pass_through(GTK_OVERLAY(layers), panel.mode_bar->widget(), TRUE);
  gtk_container_add(GTK_CONTAINER(panel.window), layers);
  gtk_widget_add_events(panel.area, GDK_POINTER_MOTION_MASK | GDK_BUTTON_PRESS_MASK | GDK_BUTTON_RELEASE_MASK |
                                        GDK_SCROLL_MASK | GDK_ENTER_NOTIFY_MASK);
  gtk_widget_add_events(panel.window, GDK_KEY_PRESS_MASK | GDK_KEY_RELEASE_MASK);

  // The panel index is looked up on every draw; -1 draws nothing.
  g_signal_connect(panel.area, "draw", G_CALLBACK(+[](GtkWidget* widget, cairo_t* cr, gpointer data) -> gboolean {
                     Glue* g = glue_of(data);
                     g->draw(g->index_of(widget), cr);
                     return TRUE;
                   }),
                   this);
  g_signal_connect(panel.area, "motion-notify-event",
                   G_CALLBACK(+[](GtkWidget* widget, GdkEventMotion* event, gpointer data) -> gboolean {
                     Glue* g = glue_of(data);
                     // Synced before each pointer event, since dragging a bar moves it without
                     // telling the machine.
                     g->sync_mode_bars();
                     // The machine gets screen coordinates (x_root, y_root), not coordinates local
                     // to the area.
                     if (int i = g->index_of(widget); i >= 0) g->apply(g->machine.pointer_moved(i, {event->x_root, event->y_root}));
                     return TRUE;
                   }),
                   this);
  g_signal_connect(panel.area, "button-press-event",
                   G_CALLBACK(+[](GtkWidget* widget, GdkEventButton* event, gpointer data) -> gboolean {
                     Glue* g = glue_of(data);
                     int i = g->index_of(widget);
                     // Only the first press of a click reaches the machine; double- and
                     // triple-press events are dropped. Returning TRUE keeps every button press
                     // from going further.
                     if (i >= 0 && event->button == GDK_BUTTON_PRIMARY && event->type == GDK_BUTTON_PRESS) {
                       g->sync_mode_bars();
                       g->apply(g->machine.pressed(i, {event->x_root, event->y_root}));
                     }
                     return TRUE;
                   }),
                   this);
  g_signal_connect(panel.area, "button-release-event",
                   G_CALLBACK(+[](GtkWidget* widget, GdkEventButton* event, gpointer data) -> gboolean {
                     Glue* g = glue_of(data);
                     int i = g->index_of(widget);
                     if (i >= 0 && event->button == GDK_BUTTON_PRIMARY) {
                       g->apply(g->machine.released(i, {event->x_root, event->y_root}));
                     }
                     return TRUE;
                   }),
                   this);
  g_signal_connect(panel.area, "scroll-event", G_CALLBACK(+[](GtkWidget*, GdkEventScroll* event, gpointer data) -> gboolean {
                     Glue* g = glue_of(data);
                     // The machine learns only whether the scroll was vertical. A horizontal
                     // scroll, or a smooth one with no delta_y, passes false.
                     bool vertical = event->direction == GDK_SCROLL_UP || event->direction == GDK_SCROLL_DOWN ||
                                     (event->direction == GDK_SCROLL_SMOOTH && event->delta_y != 0);
                     g->apply(g->machine.scrolled(vertical));
                     return TRUE;
                   }),
                   this);
  // One handler for press and release. Keys that overlay_key leaves out return FALSE, so the mode
  // bar's widgets still get Tab and Space.
  auto on_key = +[](GtkWidget*, GdkEventKey* event, gpointer data) -> gboolean {
    std::optional<OverlayKey> key = overlay_key(*event);
    if (!key) return FALSE;
    Glue* g = glue_of(data);
    g->apply(g->machine.key(*key));
    return TRUE;
  };
  g_signal_connect(panel.window, "key-press-event", G_CALLBACK(on_key), this);
  g_signal_connect(panel.window, "key-release-event", G_CALLBACK(on_key), this);
  // Every panel's map calls grab, but grab acts only once grab_window itself is mapped. Returning
  // FALSE lets the map event go on.
  g_signal_connect(panel.window, "map-event", G_CALLBACK(+[](GtkWidget*, GdkEvent*, gpointer data) -> gboolean {
                     glue_of(data)->grab();
                     return FALSE;
                   }),
                   this);
}

void RegionOverlay::Glue::draw(int index, cairo_t* cr) {
  // Nothing is drawn for an unknown widget, once the machine has left selecting, or after finish
  // has dropped the shot.
  if (index < 0 || !shot || machine.phase() != OverlayMachine::Phase::selecting) return;
  const MonitorView& view = machine.monitors()[std::size_t(index)];
  OverlayScene scene{.shot = shot->surface(),
                     .screen = view.screen,
                     .mode = machine.mode(),
                     .selection = view.selection,
                     .fixed = !machine.follows_pointer() && !machine.dragging(),
                     .magnifier = machine.magnifier_on(index),
                     .pointer = view.pointer,
                     .rgb = machine.rgb()};
  if (scene.magnifier) {
    double scale = machine.scale();
    // The pointer is relative to its monitor: the screen origin makes it screen points, and the
    // scale makes it shot pixels. For a monitor at x 1920, pointer x 10 and scale 2, that is pixel
    // 3860.
    scene.colour = shot->colour_under({(view.screen.x + view.pointer.x) * scale, (view.screen.y + view.pointer.y) * scale});
  }
  draw_overlay(cr, scene);
}

// The user may have dragged a mode bar by its grip since the last event.
void RegionOverlay::Glue::sync_mode_bars() {
  for (std::size_t i = 0; i < panels.size(); ++i) {
    if (panels[i].mode_bar) machine.mode_bar_moved(int(i), panels[i].mode_bar->frame());
  }
}

void RegionOverlay::Glue::grab() {
  // A repeated map event or retry does nothing while a grab is held or a retry is pending, so
  // attempts never stack.
  if (grabbed || grab_retry.pending() || !grab_window || !gtk_widget_get_mapped(grab_window)) return;
  GdkSeat* seat = gdk_display_get_default_seat(gdk_display_get_default());
  // The grab covers every capability of the seat. With owner_events TRUE, events still reach the
  // overlay's own widgets as usual.
  grabbed = gdk_seat_grab(seat, gtk_widget_get_window(grab_window), GDK_SEAT_CAPABILITY_ALL, TRUE, nullptr, nullptr,
                          nullptr, nullptr) == GDK_GRAB_SUCCESS;
  // Another program may hold the pointer for a moment (a menu closing, a
  // button still down): try again until the overlay closes.
  if (!grabbed) grab_retry.start(grab_retry_ms, [this] { grab(); });
}

void RegionOverlay::Glue::apply(OverlayEffects effects) {
  // Effects run in order. Finish returns at once and drops any effects after it, since finish has
  // torn the panels down.
  for (OverlayEffect& effect : effects) {
    if (std::get_if<fx::Redraw>(&effect)) {
      for (Panel& panel : panels) {
        if (panel.area) gtk_widget_queue_draw(panel.area);
      }
    } else if (std::get_if<fx::Refresh>(&effect)) {
      for (Panel& panel : panels) {
        if (panel.area) gtk_widget_queue_draw(panel.area);
      }
      refresh_toolbars();
    } else if (auto* cursor = std::get_if<fx::Cursor>(&effect)) {
      GtkWidget* area = panels[std::size_t(cursor->monitor)].area;
      // After dismiss or keep_as_backdrops the area is null, and the cursor change is skipped.
      if (GdkWindow* window = area ? gtk_widget_get_window(area) : nullptr) set_named_cursor(window, cursor_name(cursor->shape));
    } else if (auto* mode = std::get_if<fx::ShowMode>(&effect)) {
      for (Panel& panel : panels) {
        if (panel.mode_bar) panel.mode_bar->set_mode(mode->mode);
      }
    } else if (auto* notice = std::get_if<fx::Notice>(&effect)) {
      for (Panel& panel : panels) {
        if (panel.mode_bar) panel.mode_bar->show_notice(notice->text);
      }
    } else if (auto* copy = std::get_if<fx::CopyColour>(&effect)) {
      // The machine has ended the capture already: what it needs comes with the effect.
      double scale = copy->scale;
      Colour colour = shot->colour_under({copy->at.x * scale, copy->at.y * scale});
      gtk_clipboard_set_text(gtk_clipboard_get(GDK_SELECTION_CLIPBOARD), describe_colour(colour, copy->rgb).c_str(), -1);
    } else if (auto* taken = std::get_if<fx::Capture>(&effect)) {
      capture(*taken);
    } else if (auto* start = std::get_if<fx::StartTimer>(&effect)) {
      OverlayTimer which = start->timer;
      timer(which).start(guint(start->ms), [this, which] { apply(machine.timer_fired(which)); });
    } else if (auto* stop = std::get_if<fx::StopTimer>(&effect)) {
      timer(stop->timer).stop();
    } else if (auto* reading = std::get_if<fx::ShowIndicator>(&effect)) {
      show_indicator(reading->region);
    } else if (auto* end = std::get_if<fx::Finish>(&effect)) {
      return finish(std::move(end->result));
    }
  }
}

void RegionOverlay::Glue::refresh_toolbars() {
  // Toolbars change only while selecting. A panel whose window has been destroyed or handed over
  // is skipped.
  if (machine.phase() != OverlayMachine::Phase::selecting) return;
  for (std::size_t i = 0; i < panels.size(); ++i) {
    Panel& panel = panels[i];
    if (!panel.window) continue;
    const MonitorView& view = machine.monitors()[i];
    // Only monitors holding part of the selection show the toolbar, and only while the machine
    // offers it.
    if (machine.toolbar_offered() && !view.selection.empty()) {
      panel.toolbar->show_for(view.selection, {view.screen.width, view.screen.height});
    } else {
      panel.toolbar->hide();
    }
  }
}

void RegionOverlay::Glue::capture(const fx::Capture& taken) {
  // The cut comes before anything is torn down. A region in points is scaled to shot pixels:
  // 100×50 at scale 2 cuts 200×100 pixels.
  RgbaImage pixels = shot->cut(scaled(taken.region, machine.scale()));
  // Handed over before dismiss, which then finds the windows nulled and leaves them alone.
  if (taken.backdrops) keep_as_backdrops(taken.monitor, taken.region);
  dismiss();
  // Encoding a large region takes long enough to be seen; the main thread
  // keeps drawing meanwhile.
  struct Encoded {
    std::weak_ptr<int> waiting;
    Glue* glue;
    Result<std::string> png;
  };
  // The thread owns the pixels and writes only encoded->png, then hands encoded to an idle source
  // on the main thread. The source's destroy notify deletes it whether or not the Glue was still
  // there.
  std::thread([pixels = std::move(pixels), encoded = new Encoded{alive, this, {}}]() mutable {
    encoded->png = encode_png(pixels);
    g_idle_add_full(G_PRIORITY_DEFAULT, +[](gpointer data) -> gboolean {
      auto* e = static_cast<Encoded*>(data);
      // lock() succeeds only while the Glue lives, so glue is used only then; this check runs on
      // the main thread.
      if (e->waiting.lock()) e->glue->apply(e->glue->machine.picture_ready(std::move(e->png)));
      return G_SOURCE_REMOVE;
    }, encoded, +[](gpointer data) { delete static_cast<Encoded*>(data); });
  }).detach();
}

void RegionOverlay::Glue::keep_as_backdrops(int holder, Rect region) {
  for (std::size_t i = 0; i < panels.size(); ++i) {
    Panel& panel = panels[i];
    if (!panel.window) continue;
    // Drops every handler this Glue connected, so backdrop windows no longer drive the machine.
    // Only the holder monitor keeps the region; the others get an empty Rect.
    g_signal_handlers_disconnect_by_data(panel.window, this);
    g_signal_handlers_disconnect_by_data(panel.area, this);
    panel.toolbar.reset();
    panel.mode_bar.reset();
    backdrops.adopt(panel.window, machine.monitors()[i].screen, int(i) == holder ? region : Rect{}, shot->surface());
    // Nulled so that dismiss and later effects leave these windows to the backdrops.
    panel.window = panel.area = nullptr;
  }
}

void RegionOverlay::Glue::show_indicator(Rect region) {
  indicator = gtk_window_new(GTK_WINDOW_POPUP);
  // A 148×36 box centred on the region. A region at x 100, width 400, gives x = 100 + 126 = 226.
  gtk_window_set_default_size(GTK_WINDOW(indicator), 148, 36);
  gtk_window_move(GTK_WINDOW(indicator), static_cast<int>(region.x + (region.width - 148) / 2),
                  static_cast<int>(region.y + (region.height - 36) / 2));
  GtkWidget* row = gtk_box_new(GTK_ORIENTATION_HORIZONTAL, 8);
  gtk_container_set_border_width(GTK_CONTAINER(row), 10);
  GtkWidget* spinner = gtk_spinner_new();
  gtk_spinner_start(GTK_SPINNER(spinner));
  gtk_container_add(GTK_CONTAINER(row), spinner);
  gtk_container_add(GTK_CONTAINER(row), gtk_label_new("正在读取选区…"));
  gtk_container_add(GTK_CONTAINER(indicator), row);
  gtk_widget_show_all(indicator);
}

void RegionOverlay::Glue::dismiss() {
  // The retry stops first so that no grab comes back after dismiss.
  grab_retry.stop();
  if (grabbed) gdk_seat_ungrab(gdk_display_get_default_seat(gdk_display_get_default()));
  grabbed = false;
  for (Panel& panel : panels) {
    // Safe to repeat: windows are nulled and the handler id is zeroed.
    if (panel.window) gtk_widget_destroy(panel.window);
    panel.window = panel.area = nullptr;
    panel.toolbar.reset();
    panel.mode_bar.reset();
  }
  if (monitors_handler) g_signal_handler_disconnect(gdk_screen_get_default(), monitors_handler);
  monitors_handler = 0;
}

void RegionOverlay::Glue::finish(Result<PickedRegion> result) {
  // done is emptied below, so only the first finish acts; later calls, such as a cancel from the
  // destructor, return here.
  if (!done) return;
  dismiss();
  // No editor comes for a capture that failed.
  if (!result) backdrops.remove();
  patience.stop();
  indicator_delay.stop();
  if (indicator) gtk_widget_destroy(indicator);
  indicator = nullptr;
  shot.reset();
  // Brings back the windows that the constructor hid.
  own_windows.show_again();
  // done is moved out and cleared before the call, so the callback may cancel or destroy this
  // overlay, and finished() is already true.
  RegionDone answer = std::move(done);
  done = nullptr;
  answer(std::move(result));
}

RegionOverlay::RegionOverlay(RegionDone done, EditorBackdrops& backdrops)
    : glue_(new Glue{.done = std::move(done), .backdrops = backdrops}) {
  // Nothing is captured until hide calls back once the program's windows are out of the way.
  glue_->own_windows.hide([g = glue_.get()] { g->show(); });
}

// Destroying an overlay that is still open ends it as cancelled.
RegionOverlay::~RegionOverlay() { cancel(); }

void RegionOverlay::cancel() {
  // Before the shot the machine has not started: nothing but the answer is up.
  if (glue_->machine.phase() == OverlayMachine::Phase::idle) return glue_->finish(fail("cancelled"));
  // Once started, the machine decides what a cancel does, and apply carries it out.
  glue_->apply(glue_->machine.fail(Error{"cancelled"}));
}

// True once finish has given the answer.
bool RegionOverlay::finished() const { return !glue_->done; }

}  // namespace quilo::native
