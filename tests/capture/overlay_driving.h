// SPDX-License-Identifier: MIT
// Driving the selection overlay from its own process: serving GTK's events
// while waiting, and telling when the overlay holds the input.
#pragma once

#include <glib.h>

#include <chrono>

#include "e2e/x_keyboard.h"  // input_held_by_another_client

namespace quilo::test {

// Serves GTK's events until `done` holds; false if it never does (a hang
// guard on a busy machine, not a time limit on the behaviour). A timer wakes
// the loop to look again, since input faked on another connection arrives in
// its own time. The answer is the look that ended the wait: a second look may
// already see the screen a frame later.
template <class Condition>
bool serve_until(Condition done) {
  auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  guint wake = g_timeout_add(10, +[](gpointer) -> gboolean { return G_SOURCE_CONTINUE; }, nullptr);
  bool held = false;
  while (!(held = done()) && std::chrono::steady_clock::now() < give_up) g_main_context_iteration(nullptr, TRUE);
  g_source_remove(wake);
  return held;
}

}  // namespace quilo::test
