// SPDX-License-Identifier: MIT
#include "gtk_editor_desktop.h"

#include <webkit2/webkit2.h>

#include "pin_window.h"
#include "see_through.h"
#include "window_focus.h"

namespace quilo::native {

namespace {

// The first web view in `widget`, depth first; null when there is none.
GtkWidget* first_web_view(GtkWidget* widget) {
  if (WEBKIT_IS_WEB_VIEW(widget)) return widget;
  if (!GTK_IS_CONTAINER(widget)) return nullptr;
  GList* children = gtk_container_get_children(GTK_CONTAINER(widget));
  GtkWidget* found = nullptr;
  for (GList* child = children; child && !found; child = child->next) found = first_web_view(GTK_WIDGET(child->data));
  g_list_free(children);
  return found;
}

// Draw handler used only while the editor holds a see-through window. The SOURCE operator replaces
// every pixel with transparent black instead of blending over it, so only what the children paint
// stays visible. save/restore keeps that operator out of the children's drawing.
gboolean clear_window(GtkWidget*, cairo_t* cr, gpointer) {
  cairo_save(cr);
  cairo_set_source_rgba(cr, 0, 0, 0, 0);
  cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
  cairo_paint(cr);
  cairo_restore(cr);
  return FALSE;  // the window's children draw on top
}

// Width and height are raised to at least 1 because gtk_window_resize does not accept zero or
// negative sizes: a 0×0 frame becomes 1×1.
void move_to(GtkWindow* window, const GdkRectangle& frame) {
  gtk_window_move(window, frame.x, frame.y);
  gtk_window_resize(window, std::max(frame.width, 1), std::max(frame.height, 1));
}

// Each double is truncated toward zero, so x 10.7 becomes 10 and a width of 99.9 becomes 99.
GdkRectangle pixels(const Rect& frame) {
  return {int(frame.x), int(frame.y), int(frame.width), int(frame.height)};
}

}  // namespace

GtkEditorDesktop::~GtkEditorDesktop() { forget_window(); }

bool GtkEditorDesktop::place_editor(const Rect& frame) {
  if (frame.empty()) return false;
  auto [window, above] = editing_window_();
  if (!window) return false;
  // A window destroyed while it held the editor has nothing left to give back.
  if (saved_ && !saved_->window) forget_window();
  // Only one window can be held at a time. Saved holds the values of the first window, so a
  // different window is refused until leave_editor has restored it.
  if (saved_ && saved_->window != window) return false;
  // Only the first placement saves the window's values and restyles it. Later calls only move and
  // refocus it, so saved_ keeps the values from before the editor took the window.
  if (!saved_) {
    Saved saved{.window = window,
                .view = first_web_view(GTK_WIDGET(window)),
                .visible = bool(gtk_widget_get_visible(GTK_WIDGET(window))),
                .decorated = bool(gtk_window_get_decorated(window)),
                .above = above,
                .app_paintable = bool(gtk_widget_get_app_paintable(GTK_WIDGET(window)))};
    gtk_window_get_position(window, &saved.frame.x, &saved.frame.y);
    gtk_window_get_size(window, &saved.frame.width, &saved.frame.height);
    if (saved.view) webkit_web_view_get_background_color(WEBKIT_WEB_VIEW(saved.view), &saved.view_background);
    saved_ = saved;
    // These weak pointers set saved_->window and saved_->view to null when the widget is
    // destroyed. place_editor and leave_editor test them before touching either widget.
    g_object_add_weak_pointer(G_OBJECT(window), reinterpret_cast<gpointer*>(&saved_->window));
    if (saved_->view) g_object_add_weak_pointer(G_OBJECT(saved_->view), reinterpret_cast<gpointer*>(&saved_->view));

    gtk_window_set_decorated(window, FALSE);
    gtk_window_set_keep_above(window, TRUE);
    // Without a compositor the page paints the whole frame itself.
    if (see_through(GTK_WIDGET(window))) {
      // app_paintable keeps GTK from painting the theme background over the clear_window fill.
      gtk_widget_set_app_paintable(GTK_WIDGET(window), TRUE);
      // The handler id is kept so that leave_editor can disconnect it. It stays 0 when the window
      // is not see-through.
      saved_->clear_handler = g_signal_connect(window, "draw", G_CALLBACK(clear_window), nullptr);
      if (saved_->view) {
        GdkRGBA clear{0, 0, 0, 0};
        webkit_web_view_set_background_color(WEBKIT_WEB_VIEW(saved_->view), &clear);
      }
    }
  }
  move_to(window, pixels(frame));
  // Escape and the editor's keys go to the editor, not to the program the
  // user captured.
  present_with_focus(window);
  // The web view gets focus inside the window, so keys reach the page rather than another child
  // widget.
  if (saved_->view) gtk_widget_grab_focus(saved_->view);
  backdrops_.keep_below(window);
  return true;
}

void GtkEditorDesktop::leave_editor(bool keep_shown) {
  if (!saved_) return;
  if (GtkWindow* window = saved_->window) {
    // A window that was hidden before the editor took it is hidden again, unless keep_shown asks
    // for it to stay up.
    if (!saved_->visible && !keep_shown) gtk_widget_hide(GTK_WIDGET(window));
    if (saved_->view) webkit_web_view_set_background_color(WEBKIT_WEB_VIEW(saved_->view), &saved_->view_background);
    if (saved_->clear_handler) g_signal_handler_disconnect(window, saved_->clear_handler);
    gtk_widget_set_app_paintable(GTK_WIDGET(window), saved_->app_paintable);
    gtk_window_set_decorated(window, saved_->decorated);
    gtk_window_set_keep_above(window, saved_->above);
    move_to(window, saved_->frame);
  }
  // This also runs when the window was destroyed meanwhile, so a later place_editor starts from an
  // empty saved_.
  forget_window();
}

void GtkEditorDesktop::forget_window() {
  if (!saved_) return;
  // The weak pointers are removed before reset. Otherwise GObject would later write null into the
  // freed optional.
  if (saved_->window) g_object_remove_weak_pointer(G_OBJECT(saved_->window), reinterpret_cast<gpointer*>(&saved_->window));
  if (saved_->view) g_object_remove_weak_pointer(G_OBJECT(saved_->view), reinterpret_cast<gpointer*>(&saved_->view));
  saved_.reset();
}

bool GtkEditorDesktop::pin_image(std::string_view png, const Rect& frame) { return show_pin(png, pixels(frame)); }

}  // namespace quilo::native
