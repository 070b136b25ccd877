// SPDX-License-Identifier: MIT
#include "drag_grip.h"

#include "named_cursor.h"

namespace quilo::native {

namespace {

// Per-widget drag state, stored on the box as object data and freed with it.
struct Grip {
  GripLook look;
  std::function<Point()> origin;
  std::function<void(Point)> move_to;
  bool dragging = false;
  GdkDevice* pointer = nullptr;
  // The pointer's root coordinates and the bar's origin, both taken at the press.
  Point press_pointer;
  Point press_origin;
};

Grip* grip_of(GtkWidget* widget) { return static_cast<Grip*>(g_object_get_data(G_OBJECT(widget), "quilo-grip")); }

// With a 40-pixel grip, top is 8 and the dots sit at 14, 19 and 24 in both columns.
gboolean draw_dots(GtkWidget* dots, cairo_t* cr, gpointer data) {
  const Grip& grip = *static_cast<Grip*>(data);
  // Two columns of three, centred on the grip's height.
  double top = (gtk_widget_get_allocated_height(dots) - 24) / 2.0;
  if (grip.look.light) {
    cairo_set_source_rgba(cr, 1, 1, 1, 0.55);
  } else {
    cairo_set_source_rgba(cr, 0.094, 0.102, 0.125, 0.55);
  }
  for (double x : {5.0, 10.0}) {
    for (double y : {6.0, 11.0, 16.0}) cairo_rectangle(cr, x, top + y, 2.5, 2.5);
  }
  cairo_fill(cr);
  // FALSE leaves the draw to any later handlers.
  return FALSE;
}

gboolean show_grab_cursor(GtkWidget*, GdkEventCrossing* event, gpointer) {
  set_named_cursor(event->window, "grab");
  return FALSE;
}

// Runs once a frame. Each time it reads the button state, and it stops once the button is up, the
// window is gone or the drag has ended. Pressed at (100,50) with the bar at (400,300), a pointer
// now at (130,45) moves the bar to (430,295).
gboolean follow_pointer(GtkWidget* widget, GdkFrameClock*, gpointer) {
  Grip& grip = *grip_of(widget);
  GdkModifierType state{};
  GdkWindow* window = gtk_widget_get_window(widget);
  // When not dragging, state stays empty, so the check below removes the callback.
  if (grip.dragging && window) gdk_window_get_device_position(window, grip.pointer, nullptr, nullptr, &state);
  if (!grip.dragging || !window || (state & GDK_BUTTON1_MASK) == 0) {
    grip.dragging = false;
    return G_SOURCE_REMOVE;
  }
  double x = 0, y = 0;
  gdk_device_get_position_double(grip.pointer, nullptr, &x, &y);
  grip.move_to({grip.press_origin.x + x - grip.press_pointer.x, grip.press_origin.y + y - grip.press_pointer.y});
  return G_SOURCE_CONTINUE;
}

gboolean start_drag(GtkWidget* widget, GdkEventButton* event, gpointer) {
  Grip& grip = *grip_of(widget);
  // Other buttons are swallowed. A press during a drag adds no second tick callback.
  if (event->button != GDK_BUTTON_PRIMARY || grip.dragging) return TRUE;
  grip.dragging = true;
  // The pressing device is the one followed, even with several pointers.
  grip.pointer = gdk_event_get_device(reinterpret_cast<GdkEvent*>(event));
  grip.press_pointer = {event->x_root, event->y_root};
  grip.press_origin = grip.origin();
  // Followed once a frame from where the pointer is, not from motion events:
  // a quick hand leaves the small grip before the bar catches up, and the
  // motion after that goes to whatever lies under the pointer.
  gtk_widget_add_tick_callback(widget, follow_pointer, nullptr, nullptr);
  return TRUE;
}

// Ending only clears the flag; the tick callback notices on its next frame and removes itself.
gboolean end_drag(GtkWidget* widget, GdkEventButton*, gpointer) {
  grip_of(widget)->dragging = false;
  return TRUE;
}

}  // namespace

GtkWidget* new_drag_grip(GripLook look, std::function<Point()> origin, std::function<void(Point)> move_to) {
  auto* grip = new Grip{look, std::move(origin), std::move(move_to)};
  GtkWidget* box = gtk_event_box_new();
  // The grip lives exactly as long as the box.
  g_object_set_data_full(G_OBJECT(box), "quilo-grip", grip, +[](gpointer data) { delete static_cast<Grip*>(data); });
  // The box takes events without painting a window of its own.
  gtk_event_box_set_visible_window(GTK_EVENT_BOX(box), FALSE);
  // Over the dots' own window, so the press is the grip's.
  gtk_event_box_set_above_child(GTK_EVENT_BOX(box), TRUE);
  // Press and release start and end the drag.
  gtk_widget_add_events(box, GDK_BUTTON_PRESS_MASK | GDK_BUTTON_RELEASE_MASK);
  atk_object_set_name(gtk_widget_get_accessible(box), look.name);
  GtkWidget* dots = gtk_drawing_area_new();
  g_signal_connect(dots, "draw", G_CALLBACK(draw_dots), grip);
  gtk_container_add(GTK_CONTAINER(box), dots);
  g_signal_connect(box, "enter-notify-event", G_CALLBACK(show_grab_cursor), nullptr);
  g_signal_connect(box, "button-press-event", G_CALLBACK(start_drag), nullptr);
  g_signal_connect(box, "button-release-event", G_CALLBACK(end_drag), nullptr);
  return box;
}

}  // namespace quilo::native
