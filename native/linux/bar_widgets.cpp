// SPDX-License-Identifier: MIT
#include "bar_widgets.h"

#include <set>

#include "named_cursor.h"

namespace quilo::native {

void add_bar_style(const char* css) {
  // The set is keyed on the pointer, not the text, so each style constant is added once however
  // often its bar is built, while an equal text at another address would count as new.
  static std::set<const char*> added;
  if (!added.insert(css).second) return;
  GtkCssProvider* provider = gtk_css_provider_new();
  gtk_css_provider_load_from_data(provider, css, -1, nullptr);
  gtk_style_context_add_provider_for_screen(gdk_screen_get_default(), GTK_STYLE_PROVIDER(provider),
                                            GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
  // The screen keeps its own reference to the provider, so dropping ours here leaves the style in
  // force.
  g_object_unref(provider);
}

GtkWidget* new_press_catcher() {
  GtkWidget* box = gtk_event_box_new();
  // A windowless event box still gets an input-only window, so it catches presses without painting
  // a background over the card.
  gtk_event_box_set_visible_window(GTK_EVENT_BOX(box), FALSE);
  // Returning TRUE marks the press handled, which stops it from propagating to the overlay
  // beneath.
  g_signal_connect(box, "button-press-event", G_CALLBACK(+[](GtkWidget*, GdkEvent*, gpointer) { return TRUE; }),
                   nullptr);
  return box;
}

BarFrame new_bar_frame(const char* card_class, const char* name) {
  BarFrame frame{.layer = gtk_fixed_new(), .bar = new_press_catcher(), .content = gtk_fixed_new()};
  // The new GtkFixed starts floating; sinking it turns that into the one reference the caller
  // owns, so the layer survives being taken out of its window until destroy_bar_frame.
  g_object_ref_sink(frame.layer);
  GtkWidget* card = gtk_box_new(GTK_ORIENTATION_HORIZONTAL, 0);
  gtk_style_context_add_class(gtk_widget_get_style_context(card), card_class);
  atk_object_set_name(gtk_widget_get_accessible(card), name);
  gtk_box_pack_start(GTK_BOX(card), frame.content, TRUE, TRUE, 0);
  gtk_container_add(GTK_CONTAINER(frame.bar), card);
  gtk_fixed_put(GTK_FIXED(frame.layer), frame.bar, 0, 0);
  return frame;
}

void destroy_bar_frame(GtkWidget* layer) {
  gtk_widget_destroy(layer);
  // Drops the reference sunk in new_bar_frame; destroying first detaches the layer and runs its
  // destroy handlers while it is still alive.
  g_object_unref(layer);
}

void show_hand_over(GtkWidget* button) {
  g_signal_connect(button, "realize", G_CALLBACK(+[](GtkWidget* realized) {
                     // A button draws into its parent's window; the pointing
                     // hand goes on the button's own input window.
                     GdkWindow* input = gtk_button_get_event_window(GTK_BUTTON(realized));
                     // The button's input window exists only once it is realized, hence the
                     // signal; a button insensitive at that moment keeps the default cursor even
                     // if it is made sensitive later.
                     if (input && gtk_widget_get_sensitive(realized)) set_named_cursor(input, "pointer");
                   }),
                   nullptr);
}

}  // namespace quilo::native
