// SPDX-License-Identifier: MIT
#include "region_overlay.h"

#include <gdk/gdkkeysyms.h>
#include <gdk/gdkx.h>
#include <gtk/gtk.h>
#include <gtk/gtkx.h>

#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "capture/editor_geometry.h"
#include "capture/held_capture.h"
#include "capture/overlay/selection_drag.h"
#include "capture/overlay/toolbar_layout.h"
#include "capture/overlay/window_snapping.h"
#include "capture_mode_bar.h"
#include "capture_toolbar.h"
#include "editor_backdrops.h"
#include "named_cursor.h"
#include "overlay_drawing.h"
#include "see_through.h"
#include "x11_screen_shot.h"
#include "x11_window_frames.h"

namespace quilo::native {

namespace {

// Long enough for a 1080p PNG on a busy machine; past it the capture failed.
constexpr guint capture_patience_ms = 8000;
// Shorter captures finish without the user seeing the indicator flash.
constexpr guint indicator_delay_ms = 200;
// Windows behind our own hidden ones repaint on their own time; there is no
// event telling us that they have.
constexpr guint repaint_settle_ms = 100;
constexpr guint grab_retry_ms = 50;

Rect rect_of(const GdkRectangle& r) {
  return {static_cast<double>(r.x), static_cast<double>(r.y), static_cast<double>(r.width), static_cast<double>(r.height)};
}

struct Panel {
  GtkWidget* window = nullptr;
  GtkWidget* area = nullptr;
  Rect screen;      // global
  Rect work_area;   // global: the screen less the desktop's panels
  Rect selection;   // view coordinates
  Point pointer;    // view coordinates
  bool has_pointer = false;
  std::unique_ptr<CaptureToolbar> toolbar;  // shown under a fixed selection in mode 0 and 3
  std::unique_ptr<CaptureModeBar> mode_bar;

  Size view() const { return {screen.width, screen.height}; }
  Point to_view(Point global) const { return {global.x - screen.x, global.y - screen.y}; }
};

}  // namespace

struct RegionOverlay::State {
  RegionDone done;
  std::optional<ScreenShot> shot;
  std::vector<Rect> windows;
  std::vector<Panel> panels;
  // Our own windows, out of the shot, with where they were: GTK places a
  // window shown again anew (the panel back in the middle of the screen).
  struct Hidden {
    GtkWidget* window;
    int x, y;
  };
  std::vector<Hidden> hidden;
  GtkWidget* indicator = nullptr;

  int mode = 0;
  bool follows = true;
  bool rgb = false;
  double scale = 1;  // device pixels of the shot per point
  DragKind drag = DragKind::none;
  Panel* dragged = nullptr;
  Point start;
  Rect initial;
  int edges = 0;
  bool candidate_click = false;

  guint settle_timer = 0, patience_timer = 0, indicator_timer = 0, grab_timer = 0;
  GtkWidget* grab_window = nullptr;  // the panel under the pointer as the overlay opened
  gulong monitors_handler = 0;
  bool grabbed = false;
  // Tells a PNG made on another thread whether anyone still waits for it.
  std::shared_ptr<int> alive = std::make_shared<int>();

  void hide_own_windows();
  void grab();
  void show();
  void follow(Point global);
  void press(Panel& panel, Point global);
  void motion(Panel& panel, Point global);
  void release(Panel& panel, Point global);
  bool key(const GdkEventKey& event, bool pressed);
  void select_mode(int mode);
  void capture(const std::string& entry);
  void keep_as_backdrops(const Panel& holder, Rect region);
  void show_indicator(Rect region);
  void finish(Result<PickedRegion> result);
  void dismiss();
  void redraw_all();
  void redraw_screens();
  void update_actions();
  void act(std::string_view id);
  void update_cursor(Panel& panel);
  Panel* selected_panel();
  // The shot's pixel under `panel`'s pointer.
  Colour colour_under(const Panel& panel) const {
    return shot->colour_under({(panel.screen.x + panel.pointer.x) * scale, (panel.screen.y + panel.pointer.y) * scale});
  }
};

namespace {

RegionOverlay::State* state_of(gpointer data) { return static_cast<RegionOverlay::State*>(data); }

Panel* panel_of(RegionOverlay::State* s, GtkWidget* widget) {
  for (Panel& panel : s->panels) {
    if (panel.window == widget || panel.area == widget) return &panel;
  }
  return nullptr;
}

void remove_source(guint& id) {
  if (id) g_source_remove(id);
  id = 0;
}

}  // namespace

void RegionOverlay::State::hide_own_windows() {
  GList* toplevels = gtk_window_list_toplevels();
  for (GList* item = toplevels; item; item = item->next) {
    GtkWidget* window = GTK_WIDGET(item->data);
    // A plug (the status icon) lives inside the tray, part of the desktop
    // in the picture; hiding it would take it out of the tray meanwhile.
    if (!gtk_widget_get_mapped(window) || GTK_IS_PLUG(window)) continue;
    Hidden own{GTK_WIDGET(g_object_ref(window)), 0, 0};
    gtk_window_get_position(GTK_WINDOW(window), &own.x, &own.y);
    hidden.push_back(own);
    gtk_widget_hide(window);
  }
  g_list_free(toplevels);
}

void RegionOverlay::State::show() {
  GdkDisplay* display = gdk_display_get_default();
  Display* xdisplay = GDK_DISPLAY_XDISPLAY(display);
  Result<ScreenShot> taken = ScreenShot::take(xdisplay);
  if (!taken) return finish(fail(taken.error()));
  shot = std::move(*taken);
  // Windows are laid out in points, the screen's pixels are the device's:
  // GDK_SCALE pixels each way per point, the same on every monitor of an X
  // screen.
  scale = gdk_window_get_scale_factor(gdk_get_default_root_window());
  cairo_surface_set_device_scale(shot->surface(), scale, scale);
  windows = window_frames(xdisplay);
  for (Rect& frame : windows) frame = scaled(frame, 1 / scale);

  int pointer_x = 0, pointer_y = 0;
  GdkSeat* seat = gdk_display_get_default_seat(display);
  gdk_device_get_position(gdk_seat_get_pointer(seat), nullptr, &pointer_x, &pointer_y);
  Point pointer{static_cast<double>(pointer_x), static_cast<double>(pointer_y)};

  int count = gdk_display_get_n_monitors(display);
  panels.resize(count);  // never resized again: handlers hold pointers into it
  for (int i = 0; i < count; ++i) {
    Panel& panel = panels[i];
    GdkMonitor* monitor = gdk_display_get_monitor(display, i);
    GdkRectangle area{}, work{};
    gdk_monitor_get_geometry(monitor, &area);
    gdk_monitor_get_workarea(monitor, &work);
    panel.screen = rect_of(area);
    panel.work_area = rect_of(work);
    // Override-redirect: no window manager moves, decorates or animates it.
    panel.window = gtk_window_new(GTK_WINDOW_POPUP);
    gtk_window_set_title(GTK_WINDOW(panel.window), "奇洛截图");
    // Once a backdrop around the editor, it shows the live screen dimmed.
    allow_see_through(panel.window);
    gtk_window_move(GTK_WINDOW(panel.window), area.x, area.y);
    gtk_window_set_default_size(GTK_WINDOW(panel.window), area.width, area.height);
    // The toolbar and hints go on the overlay's upper layer, over the drawing.
    GtkWidget* layers = gtk_overlay_new();
    panel.area = gtk_drawing_area_new();
    gtk_container_add(GTK_CONTAINER(layers), panel.area);
    panel.toolbar = std::make_unique<CaptureToolbar>([this](std::string_view id) { act(id); });
    gtk_overlay_add_overlay(GTK_OVERLAY(layers), panel.toolbar->widget());
    gtk_overlay_set_overlay_pass_through(GTK_OVERLAY(layers), panel.toolbar->widget(), TRUE);
    // Added last, so the mode bar stays in front of the toolbar.
    panel.mode_bar = std::make_unique<CaptureModeBar>([this](int chosen) { select_mode(chosen); });
    panel.mode_bar->place(panel.view());
    gtk_overlay_add_overlay(GTK_OVERLAY(layers), panel.mode_bar->widget());
    gtk_overlay_set_overlay_pass_through(GTK_OVERLAY(layers), panel.mode_bar->widget(), TRUE);
    gtk_container_add(GTK_CONTAINER(panel.window), layers);
    gtk_widget_add_events(panel.area, GDK_POINTER_MOTION_MASK | GDK_BUTTON_PRESS_MASK | GDK_BUTTON_RELEASE_MASK |
                                          GDK_SCROLL_MASK | GDK_ENTER_NOTIFY_MASK);
    gtk_widget_add_events(panel.window, GDK_KEY_PRESS_MASK | GDK_KEY_RELEASE_MASK);

    auto on_draw = +[](GtkWidget* widget, cairo_t* cr, gpointer data) -> gboolean {
                       State* s = state_of(data);
                       Panel* p = panel_of(s, widget);
                       if (!p || !s->shot) return TRUE;
                       OverlayScene scene{s->shot->surface(), p->screen, s->mode, p->selection,
                                          !s->follows && s->drag == DragKind::none, false, p->pointer, {}, s->rgb};
                       scene.magnifier = s->follows && p->has_pointer &&
                                         !(p->mode_bar->frame().contains(p->pointer) && !p->selection.empty());
                       if (scene.magnifier) {
                         scene.colour = s->colour_under(*p);
                       }
                       draw_overlay(cr, scene);
                       return TRUE;
                     };
    g_signal_connect(panel.area, "draw", G_CALLBACK(on_draw), this);
    g_signal_connect(panel.area, "motion-notify-event",
                     G_CALLBACK(+[](GtkWidget* widget, GdkEventMotion* event, gpointer data) -> gboolean {
                       State* s = state_of(data);
                       if (Panel* p = panel_of(s, widget)) s->motion(*p, {event->x_root, event->y_root});
                       return TRUE;
                     }),
                     this);
    g_signal_connect(panel.area, "button-press-event",
                     G_CALLBACK(+[](GtkWidget* widget, GdkEventButton* event, gpointer data) -> gboolean {
                       State* s = state_of(data);
                       Panel* p = panel_of(s, widget);
                       if (p && event->button == GDK_BUTTON_PRIMARY && event->type == GDK_BUTTON_PRESS) {
                         s->press(*p, {event->x_root, event->y_root});
                       }
                       return TRUE;
                     }),
                     this);
    g_signal_connect(panel.area, "button-release-event",
                     G_CALLBACK(+[](GtkWidget* widget, GdkEventButton* event, gpointer data) -> gboolean {
                       State* s = state_of(data);
                       Panel* p = panel_of(s, widget);
                       if (p && event->button == GDK_BUTTON_PRIMARY) s->release(*p, {event->x_root, event->y_root});
                       return TRUE;
                     }),
                     this);
    g_signal_connect(panel.area, "scroll-event",
                     G_CALLBACK(+[](GtkWidget*, GdkEventScroll* event, gpointer data) -> gboolean {
                       State* s = state_of(data);
                       bool vertical = event->direction == GDK_SCROLL_UP || event->direction == GDK_SCROLL_DOWN ||
                                       (event->direction == GDK_SCROLL_SMOOTH && event->delta_y != 0);
                       // Scroll capture comes later; until then it ends the capture.
                       if (s->mode == 1 && s->follows && vertical) s->finish(fail("cancelled"));
                       return TRUE;
                     }),
                     this);
    auto on_key = +[](GtkWidget*, GdkEventKey* event, gpointer data) -> gboolean {
      return state_of(data)->key(*event, event->type == GDK_KEY_PRESS);
    };
    g_signal_connect(panel.window, "key-press-event", G_CALLBACK(on_key), this);
    g_signal_connect(panel.window, "key-release-event", G_CALLBACK(on_key), this);
    // Keys and the pointer belong to the overlay while it is up, wherever
    // the pointer goes; the grab waits for the window under the pointer to be shown.
    if (panel.screen.contains(pointer) || !grab_window) grab_window = panel.window;
    g_signal_connect(panel.window, "map-event", G_CALLBACK(+[](GtkWidget*, GdkEvent*, gpointer data) -> gboolean {
                       state_of(data)->grab();
                       return FALSE;
                     }),
                     this);
  }
  if (panels.empty()) return finish(fail("capture_failed", "no monitor"));
  follow(pointer);
  for (Panel& panel : panels) {
    gtk_widget_show_all(panel.window);
    update_cursor(panel);
  }
  update_actions();
  monitors_handler = g_signal_connect(gdk_screen_get_default(), "monitors-changed",
                                      G_CALLBACK(+[](GdkScreen*, gpointer data) {
                                        state_of(data)->finish(fail("cancelled", "the monitors changed"));
                                      }),
                                      this);
}

void RegionOverlay::State::grab() {
  if (grabbed || grab_timer || !gtk_widget_get_mapped(grab_window)) return;
  GdkSeat* seat = gdk_display_get_default_seat(gdk_display_get_default());
  grabbed = gdk_seat_grab(seat, gtk_widget_get_window(grab_window), GDK_SEAT_CAPABILITY_ALL, TRUE, nullptr, nullptr,
                          nullptr, nullptr) == GDK_GRAB_SUCCESS;
  // Another program may hold the pointer for a moment (a menu closing, a
  // button still down): try again until the overlay closes.
  if (!grabbed) {
    grab_timer = g_timeout_add(grab_retry_ms, +[](gpointer data) -> gboolean {
      State* s = state_of(data);
      s->grab_timer = 0;
      s->grab();
      return G_SOURCE_REMOVE;
    }, this);
  }
}

void RegionOverlay::State::follow(Point global) {
  if (!follows || drag != DragKind::none) return;
  for (Panel& panel : panels) {
    Point view_point = panel.to_view(global);
    bool here = panel.screen.contains(global);
    if (here && !panel.selection.empty() && panel.mode_bar->frame().contains(view_point)) continue;
    panel.pointer = view_point;
    panel.has_pointer = here;
    Rect proposed = proposed_selection(windows, panel.screen, global);
    panel.selection = proposed.empty() ? Rect{} : Rect{proposed.x - panel.screen.x, proposed.y - panel.screen.y,
                                                        proposed.width, proposed.height};
    gtk_widget_queue_draw(panel.area);
  }
}

void RegionOverlay::State::press(Panel& panel, Point global) {
  Point at = panel.to_view(global);
  start = at;
  dragged = &panel;
  edges = 0;
  if (follows) {
    follow(global);
    candidate_click = true;
    follows = false;
    drag = DragKind::new_rectangle;
    for (Panel& other : panels) {
      if (&other != &panel) other.selection = {};
    }
  } else {
    initial = panel.selection;
    edges = panel.selection.empty() ? 0 : grabbed_edges(panel.selection, at);
    drag = panel.selection.empty() ? DragKind::new_rectangle : drag_for_press(panel.selection, at);
    if (drag == DragKind::new_rectangle) {
      for (Panel& other : panels) other.selection = {};
    }
  }
  redraw_all();
}

void RegionOverlay::State::motion(Panel& panel, Point global) {
  if (drag == DragKind::none) {
    follow(global);
    update_cursor(panel);
    return;
  }
  // The drag belongs to the panel where it began, wherever the pointer is.
  Panel& owner = *dragged;
  Point at = owner.to_view(global);
  if (candidate_click && is_click(start, at)) return;
  candidate_click = false;
  owner.selection = dragged_selection(drag, initial, edges, start, at, owner.view());
  gtk_widget_queue_draw(owner.area);
}

void RegionOverlay::State::release(Panel& panel, Point global) {
  if (drag == DragKind::none) return;
  motion(panel, global);
  Panel& owner = *dragged;
  candidate_click = false;
  drag = DragKind::none;
  dragged = nullptr;
  owner.selection = settled_selection(owner.selection);
  redraw_all();
  update_cursor(owner);
  if (owner.selection.empty()) return;
  if (mode == 1) return finish(fail("cancelled", "scroll capture is not available"));
  if (mode == 3) capture("review");
}

bool RegionOverlay::State::key(const GdkEventKey& event, bool pressed) {
  guint key = event.keyval;
  if (key == GDK_KEY_Shift_L || key == GDK_KEY_Shift_R) {
    rgb = pressed;
    // Only the colour's text changes: the toolbar stays where the user put it.
    redraw_screens();
    return TRUE;
  }
  if (!pressed) return FALSE;
  if (key == GDK_KEY_Escape) {
    finish(fail("cancelled"));
  } else if (key == GDK_KEY_Return || key == GDK_KEY_KP_Enter) {
    if (mode == 0) capture("copy");
    if (mode == 3) capture("review");
    if (mode == 1) finish(fail("cancelled", "scroll capture is not available"));
    if (mode == 2 && follows) {
      follows = false;
      redraw_all();
    } else if (mode == 2) {
      finish(fail("cancelled", "recording is not available"));
    }
  } else if ((event.state & GDK_CONTROL_MASK) && (key == GDK_KEY_c || key == GDK_KEY_C)) {
    Panel* under = nullptr;
    for (Panel& panel : panels) {
      if (panel.has_pointer) under = &panel;
    }
    if (follows && under && shot) {
      Colour colour = colour_under(*under);
      gtk_clipboard_set_text(gtk_clipboard_get(GDK_SELECTION_CLIPBOARD), describe_colour(colour, rgb).c_str(), -1);
      finish(fail("cancelled"));
    } else {
      capture("copy");
    }
  } else {
    return FALSE;
  }
  return TRUE;
}

void RegionOverlay::State::select_mode(int chosen) {
  mode = chosen;
  for (Panel& panel : panels) {
    if (panel.mode_bar) panel.mode_bar->set_mode(mode);
  }
  redraw_all();
  if (follows || !selected_panel()) return;
  if (mode == 1) finish(fail("cancelled", "scroll capture is not available"));
  if (mode == 3) capture("review");
}

Panel* RegionOverlay::State::selected_panel() {
  for (Panel& panel : panels) {
    if (!panel.selection.empty()) return &panel;
  }
  return nullptr;
}

void RegionOverlay::State::capture(const std::string& entry) {
  Panel* panel = selected_panel();
  if (!done || drag != DragKind::none || !panel || !shot) return;
  Rect region{panel->selection.x + panel->screen.x, panel->selection.y + panel->screen.y, panel->selection.width,
              panel->selection.height};
  RgbaImage pixels = shot->cut(scaled(region, scale));
  if (dims_around_editor(entry)) keep_as_backdrops(*panel, region);
  dismiss();
  patience_timer = g_timeout_add(capture_patience_ms, +[](gpointer data) -> gboolean {
    State* s = state_of(data);
    s->patience_timer = 0;
    s->finish(fail("capture_failed", "the picture took too long"));
    return G_SOURCE_REMOVE;
  }, this);
  struct Indicator {
    State* state;
    Rect region;
  };
  indicator_timer = g_timeout_add_full(G_PRIORITY_DEFAULT, indicator_delay_ms, +[](gpointer data) -> gboolean {
    auto* indicator = static_cast<Indicator*>(data);
    indicator->state->indicator_timer = 0;
    indicator->state->show_indicator(indicator->region);
    return G_SOURCE_REMOVE;
  }, new Indicator{this, region}, +[](gpointer data) { delete static_cast<Indicator*>(data); });

  // Encoding a large region takes long enough to be seen; the main thread
  // keeps drawing meanwhile.
  struct Encoded {
    std::weak_ptr<int> waiting;
    State* state;
    Result<std::string> png;
    std::string entry;
    Rect region, work_area;  // global: the editor is placed over the region, on its screen
  };
  std::thread([pixels = std::move(pixels),
               encoded = new Encoded{alive, this, {}, entry, region, panel->work_area}]() mutable {
    encoded->png = encode_png(pixels);
    g_idle_add_full(G_PRIORITY_DEFAULT, +[](gpointer data) -> gboolean {
      auto* e = static_cast<Encoded*>(data);
      if (e->waiting.lock()) {
        if (!e->png) {
          e->state->finish(fail("capture_failed", e->png.error().message));
        } else {
          // Where the editor will open over the region.
          EditorFrame editor = editor_content_frame(e->region, e->work_area);
          e->state->finish(PickedRegion{std::move(*e->png), e->entry, editor.toolbar_above, editor.right_inset,
                                        e->region, e->work_area, e->state->scale});
        }
      }
      return G_SOURCE_REMOVE;
    }, encoded, +[](gpointer data) { delete static_cast<Encoded*>(data); });
  }).detach();
}

void RegionOverlay::State::keep_as_backdrops(const Panel& holder, Rect region) {
  for (Panel& panel : panels) {
    if (!panel.window) continue;
    g_signal_handlers_disconnect_by_data(panel.window, this);
    panel.toolbar.reset();
    panel.mode_bar.reset();
    editor_backdrops().adopt(panel.window, panel.screen, &panel == &holder ? region : Rect{},
                             shot->surface());
    panel.window = panel.area = nullptr;
  }
}

void RegionOverlay::State::show_indicator(Rect region) {
  indicator = gtk_window_new(GTK_WINDOW_POPUP);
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

void RegionOverlay::State::redraw_screens() {
  for (Panel& panel : panels) gtk_widget_queue_draw(panel.area);
}

void RegionOverlay::State::redraw_all() {
  redraw_screens();
  update_actions();
}

void RegionOverlay::State::update_actions() {
  // Scroll capture and recording bring their own controls (not built yet).
  bool offered = !follows && drag == DragKind::none && (mode == 0 || mode == 3);
  for (Panel& panel : panels) {
    if (!panel.window) continue;
    if (offered && !panel.selection.empty()) {
      panel.toolbar->show_for(panel.selection, panel.view());
    } else {
      panel.toolbar->hide();
    }
  }
}

void RegionOverlay::State::act(std::string_view id) {
  ToolbarChoice choice = toolbar_choice(id);
  switch (choice.kind) {
    case ToolbarChoice::Kind::cancel:
      return finish(fail("cancelled"));
    case ToolbarChoice::Kind::scroll_mode:
      return select_mode(1);
    case ToolbarChoice::Kind::capture:
      return capture(std::string(choice.entry));
  }
}

void RegionOverlay::State::update_cursor(Panel& panel) {
  GdkWindow* window = gtk_widget_get_window(panel.area);
  if (!window) return;
  const char* name = "crosshair";
  if (!follows) {
    switch (cursor_at(panel.selection, panel.pointer)) {
      case SelectionCursor::crosshair: break;
      case SelectionCursor::move: name = "grab"; break;
      case SelectionCursor::resize_horizontal: name = "ew-resize"; break;
      case SelectionCursor::resize_vertical: name = "ns-resize"; break;
    }
  }
  set_named_cursor(window, name);
}

void RegionOverlay::State::dismiss() {
  remove_source(settle_timer);
  remove_source(grab_timer);
  if (grabbed) gdk_seat_ungrab(gdk_display_get_default_seat(gdk_display_get_default()));
  grabbed = false;
  for (Panel& panel : panels) {
    if (panel.window) gtk_widget_destroy(panel.window);
    panel.window = panel.area = nullptr;
  }
  if (monitors_handler) g_signal_handler_disconnect(gdk_screen_get_default(), monitors_handler);
  monitors_handler = 0;
}

void RegionOverlay::State::finish(Result<PickedRegion> result) {
  if (!done) return;
  dismiss();
  // No editor comes for a capture that failed.
  if (!result) editor_backdrops().remove();
  remove_source(patience_timer);
  remove_source(indicator_timer);
  if (indicator) gtk_widget_destroy(indicator);
  indicator = nullptr;
  shot.reset();
  for (const Hidden& own : hidden) {
    gtk_window_move(GTK_WINDOW(own.window), own.x, own.y);
    gtk_widget_show(own.window);
    g_object_unref(own.window);
  }
  hidden.clear();
  RegionDone answer = std::move(done);
  done = nullptr;
  answer(std::move(result));
}

RegionOverlay::RegionOverlay(RegionDone done) : state_(std::make_unique<State>()) {
  state_->done = std::move(done);
  state_->hide_own_windows();
  if (state_->hidden.empty()) {
    state_->show();
    return;
  }
  gdk_display_sync(gdk_display_get_default());
  state_->settle_timer = g_timeout_add(repaint_settle_ms, +[](gpointer data) -> gboolean {
    State* s = state_of(data);
    s->settle_timer = 0;
    s->show();
    return G_SOURCE_REMOVE;
  }, state_.get());
}

RegionOverlay::~RegionOverlay() { state_->finish(fail("cancelled")); }

void RegionOverlay::cancel() { state_->finish(fail("cancelled")); }

bool RegionOverlay::finished() const { return !state_->done; }

}  // namespace quilo::native
