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

}  // namespace quilo::native
