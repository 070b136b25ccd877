// SPDX-License-Identifier: MIT
#include "pin_window.h"

#include <gtk/gtk.h>

#include <array>
#include <optional>
#include <string>

#include "dispatch/native_guard.h"
#include "gobject_ptr.h"
#include "png_pixbuf.h"

namespace quilo::native {

namespace {

// How far inside its border a press resizes the pin instead of moving it.
constexpr int resize_border = 8;
constexpr std::array opacities{100, 75, 50};

// The pin's picture, scaled to whatever size the pin has.
gboolean draw_picture(GtkWidget* area, cairo_t* cr, gpointer picture) {
  auto* pixbuf = static_cast<GdkPixbuf*>(picture);
  double width = gtk_widget_get_allocated_width(area), height = gtk_widget_get_allocated_height(area);
  cairo_scale(cr, width / gdk_pixbuf_get_width(pixbuf), height / gdk_pixbuf_get_height(pixbuf));
  gdk_cairo_set_source_pixbuf(cr, pixbuf, 0, 0);
  cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
  cairo_paint(cr);
  return TRUE;
}

// The edge a press at (x, y) in a pin of that size resizes, or nullopt
// inside, where a press moves the pin.
std::optional<GdkWindowEdge> edge_at(double x, double y, int width, int height) {
  bool left = x < resize_border, right = x >= width - resize_border;
  bool top = y < resize_border, bottom = y >= height - resize_border;
  if (top && left) return GDK_WINDOW_EDGE_NORTH_WEST;
  if (top && right) return GDK_WINDOW_EDGE_NORTH_EAST;
  if (bottom && left) return GDK_WINDOW_EDGE_SOUTH_WEST;
  if (bottom && right) return GDK_WINDOW_EDGE_SOUTH_EAST;
  if (left) return GDK_WINDOW_EDGE_WEST;
  if (right) return GDK_WINDOW_EDGE_EAST;
  if (top) return GDK_WINDOW_EDGE_NORTH;
  if (bottom) return GDK_WINDOW_EDGE_SOUTH;
  return std::nullopt;
}

GtkWidget* pin_menu(GtkWindow* pin) {
  GtkWidget* menu = gtk_menu_new();
  gtk_menu_set_title(GTK_MENU(menu), "贴图");
  for (int opacity : opacities) {
    std::string label = "不透明度 " + std::to_string(opacity) + "%";
    GtkWidget* item = gtk_menu_item_new_with_label(label.c_str());
    g_object_set_data(G_OBJECT(item), "opacity", GINT_TO_POINTER(opacity));
    g_signal_connect(item, "activate", G_CALLBACK(+[](GtkMenuItem* chosen, gpointer window) {
                       int percent = GPOINTER_TO_INT(g_object_get_data(G_OBJECT(chosen), "opacity"));
                       gtk_widget_set_opacity(GTK_WIDGET(window), percent / 100.0);
                     }), pin);
    gtk_menu_shell_append(GTK_MENU_SHELL(menu), item);
  }
  gtk_menu_shell_append(GTK_MENU_SHELL(menu), gtk_separator_menu_item_new());
  // The pin has no title bar to close it by.
  GtkWidget* close = gtk_menu_item_new_with_label("关闭贴图");
  g_signal_connect_swapped(close, "activate", G_CALLBACK(gtk_widget_destroy), pin);
  gtk_menu_shell_append(GTK_MENU_SHELL(menu), close);
  gtk_widget_show_all(menu);
  gtk_menu_attach_to_widget(GTK_MENU(menu), GTK_WIDGET(pin), nullptr);  // destroyed with the pin
  return menu;
}

// Where the primary button went down on the pin. A drag from there moves
// the pin (resizes it, from its border) once the pointer has gone the drag
// threshold: handing the pointer to the window manager at the press would
// leave no second press to make a double-click.
struct Press {
  int x = 0, y = 0;            // in the pin
  int x_root = 0, y_root = 0;  // on the screen
  std::optional<GdkWindowEdge> edge;
};

struct PinInput {
  GtkWidget* menu = nullptr;
  std::optional<Press> press;  // while the primary button is down and no drag began
};

gboolean on_press(GtkWidget* area, GdkEventButton* event, gpointer data) {
  return guard_native_callback("pin_press", [&]() -> bool {
    auto& input = *static_cast<PinInput*>(data);
    if (gdk_event_triggers_context_menu(reinterpret_cast<GdkEvent*>(event))) {
      gtk_menu_popup_at_pointer(GTK_MENU(input.menu), reinterpret_cast<GdkEvent*>(event));
      return TRUE;
    }
    if (event->button != GDK_BUTTON_PRIMARY) return FALSE;
    // The pin has no title bar: a double-click closes it, as Escape does.
    if (event->type == GDK_2BUTTON_PRESS) {
      gtk_widget_destroy(gtk_widget_get_toplevel(area));
      return TRUE;
    }
    if (event->type != GDK_BUTTON_PRESS) return FALSE;
    input.press = Press{int(event->x), int(event->y), int(event->x_root), int(event->y_root),
                        edge_at(event->x, event->y, gtk_widget_get_allocated_width(area),
                                gtk_widget_get_allocated_height(area))};
    return TRUE;
  });
}

gboolean on_motion(GtkWidget* area, GdkEventMotion* event, gpointer data) {
  return guard_native_callback("pin_motion", [&]() -> bool {
    auto& input = *static_cast<PinInput*>(data);
    if (!input.press || !(event->state & GDK_BUTTON1_MASK)) return FALSE;
    const Press& press = *input.press;
    if (!gtk_drag_check_threshold(area, press.x, press.y, int(event->x), int(event->y))) return TRUE;
    GtkWindow* pin = GTK_WINDOW(gtk_widget_get_toplevel(area));
    if (press.edge) {
      gtk_window_begin_resize_drag(pin, *press.edge, GDK_BUTTON_PRIMARY, press.x_root, press.y_root, event->time);
    } else {
      gtk_window_begin_move_drag(pin, GDK_BUTTON_PRIMARY, press.x_root, press.y_root, event->time);
    }
    input.press.reset();
    return TRUE;
  });
}

gboolean on_release(GtkWidget*, GdkEventButton* event, gpointer data) {
  if (event->button == GDK_BUTTON_PRIMARY) static_cast<PinInput*>(data)->press.reset();
  return FALSE;
}

gboolean on_key(GtkWidget* pin, GdkEventKey* event, gpointer) {
  return guard_native_callback("pin_key", [&]() -> bool {
    if (event->keyval != GDK_KEY_Escape) return FALSE;
    gtk_widget_destroy(pin);
    return TRUE;
  });
}

}  // namespace

bool show_pin(std::string_view png, const GdkRectangle& frame) {
  GObjectPtr<GdkPixbuf> picture = decode_png(png);
  if (!picture) return false;
  GtkWidget* pin = gtk_window_new(GTK_WINDOW_TOPLEVEL);  // owned by GTK until closed
  GtkWindow* window = GTK_WINDOW(pin);
  gtk_window_set_title(window, "Quilo 贴图");
  gtk_window_set_decorated(window, FALSE);
  gtk_window_set_keep_above(window, TRUE);
  gtk_window_set_skip_taskbar_hint(window, TRUE);
  gtk_window_set_skip_pager_hint(window, TRUE);
  gtk_window_set_type_hint(window, GDK_WINDOW_TYPE_HINT_UTILITY);
  // The user keeps typing where they were when a pin appears; a pin they
  // click takes the keyboard, so that Escape closes it.
  gtk_window_set_focus_on_map(window, FALSE);
  gtk_window_stick(window);
  double aspect = double(frame.width) / frame.height;
  GdkGeometry hints{.min_width = 16, .min_height = 16, .min_aspect = aspect, .max_aspect = aspect};
  gtk_window_set_geometry_hints(window, nullptr, &hints, GdkWindowHints(GDK_HINT_MIN_SIZE | GDK_HINT_ASPECT));
  gtk_window_set_default_size(window, frame.width, frame.height);
  gtk_window_move(window, frame.x, frame.y);

  GtkWidget* area = gtk_drawing_area_new();
  gtk_widget_add_events(area, GDK_BUTTON_PRESS_MASK | GDK_BUTTON_RELEASE_MASK | GDK_BUTTON1_MOTION_MASK);
  gtk_widget_set_tooltip_text(area, "拖动贴图移动，拖动边缘缩放，右键调整透明度");
  GdkPixbuf* shown = picture.release();  // the area's until the area goes
  g_signal_connect_data(area, "draw", G_CALLBACK(draw_picture), shown,
                        +[](gpointer pixbuf, GClosure*) { g_object_unref(pixbuf); }, GConnectFlags(0));
  auto* input = new PinInput{.menu = pin_menu(window)};  // the area's until the area goes
  g_signal_connect_data(area, "button-press-event", G_CALLBACK(on_press), input,
                        +[](gpointer data, GClosure*) { delete static_cast<PinInput*>(data); }, GConnectFlags(0));
  g_signal_connect(area, "motion-notify-event", G_CALLBACK(on_motion), input);
  g_signal_connect(area, "button-release-event", G_CALLBACK(on_release), input);
  g_signal_connect(pin, "key-press-event", G_CALLBACK(on_key), nullptr);
  gtk_container_add(GTK_CONTAINER(pin), area);
  gtk_widget_show_all(pin);
  return true;
}

}  // namespace quilo::native
