// SPDX-License-Identifier: MIT
// What the overlay's floating bars (the action toolbar and the mode bar)
// are built from. Main thread.
#pragma once

#include <gtk/gtk.h>

namespace quilo::native {

// Adds `css`, a text that lives as long as the program, to the style of
// every window on the default screen; once, however often it is asked.
void add_bar_style(const char* css);

// A new windowless event box that takes every press landing on it, so a
// press on a bar's padding never reaches the overlay beneath.
GtkWidget* new_press_catcher();

// What both bars are made of: `layer`, a GtkFixed over the whole overlay
// window that the bar moves in (with one reference of the caller's); `bar`,
// a press catcher holding a card of style class `card_class` that screen
// readers call `name`; `content`, the GtkFixed in the card the bar's items
// are put in.
struct BarFrame {
  GtkWidget* layer;
  GtkWidget* bar;
  GtkWidget* content;
};
BarFrame new_bar_frame(const char* card_class, const char* name);
// Takes the layer out of its window, disconnecting the handlers of
// everything in it, and drops the caller's reference.
void destroy_bar_frame(GtkWidget* layer);

// Shows the pointing hand over `button` once it is realized and while it
// is sensitive then.
void show_hand_over(GtkWidget* button);

}  // namespace quilo::native
