// SPDX-License-Identifier: MIT
// Windows that let what lies beneath them show: only where a compositor runs
// and the window has an alpha channel; elsewhere a clear pixel shows black.
#pragma once

#include <gtk/gtk.h>

namespace quilo::native {

// Whether `window` shows what lies beneath where it draws nothing.
bool see_through(GtkWidget* window);
// Gives `window`, not yet realized, an alpha channel where a compositor runs.
void allow_see_through(GtkWidget* window);
// Asks the compositor to go on compositing `window` (realized) even when it
// covers a whole monitor: mutter shows such a window straight, past itself,
// and one that lets the screen show through is then black.
void keep_composited(GtkWidget* window);

}  // namespace quilo::native
