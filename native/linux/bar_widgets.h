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

}  // namespace quilo::native
