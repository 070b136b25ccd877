// SPDX-License-Identifier: MIT
// Driving the selection overlay from its own process: serving GTK's events
// while waiting, and telling when the overlay holds the input.
#pragma once

#include <glib.h>

#include "e2e/x_keyboard.h"  // input_held_by_another_client

namespace quilo::test {

// Serves GTK's events until `done` holds; a timer wakes the loop to look
// again, since input faked on another connection arrives in its own time.
template <class Condition>
void serve_until(Condition done) {
  guint wake = g_timeout_add(20, +[](gpointer) -> gboolean { return G_SOURCE_CONTINUE; }, nullptr);
  while (!done()) g_main_context_iteration(nullptr, TRUE);
  g_source_remove(wake);
}

}  // namespace quilo::test
