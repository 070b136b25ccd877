// SPDX-License-Identifier: MIT
// Driving the selection overlay from its own process: serving GTK's events
// while waiting, telling when the overlay holds the input, and finding its
// windows and its mode bar's and toolbar's buttons on the screen.
#pragma once

#include <glib.h>
#include <gtk/gtk.h>

#include <chrono>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "capture/overlay/overlay_placement.h"
#include "capture/overlay/toolbar_layout.h"
#include "capture/screen_pattern.h"
#include "e2e/x_keyboard.h"  // input_held_by_another_client

namespace quilo {

// How GoogleTest shows a rectangle in a failure: width×height+x+y.
inline void PrintTo(const Rect& r, std::ostream* out) {
  *out << r.width << "×" << r.height << "+" << r.x << "+" << r.y;
}

}  // namespace quilo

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

// Clicks the button of `mode` (3 is "取出文字") on the mode bar of the monitor at `screen`.
inline void click_mode_button(XKeyboard& pointer, Rect screen, int mode) {
  Rect bar = mode_bar_frame({screen.width, screen.height});
  Rect button = mode_button_frame(bar.width, mode);
  pointer.click(static_cast<int>(screen.x + bar.x + button.x + button.width / 2),
                static_cast<int>(screen.y + bar.y + button.y + button.height / 2));
}

// The centre of the toolbar's button `id` on the screen, for `selection`
// (global) on the monitor at `screen`, once the toolbar shows its white card
// there; nullopt when it never does or has no such button.
inline std::optional<Point> toolbar_button_at(Display* display, Rect selection, Rect screen, std::string_view id) {
  Rect local{selection.x - screen.x, selection.y - screen.y, selection.width, selection.height};
  Size view{screen.width, screen.height};
  ToolbarLayout layout = lay_out_toolbar(local, view);
  Point origin = place_toolbar(local, layout.size, view);
  origin = {origin.x + screen.x, origin.y + screen.y};
  // The toolbar appears once the release is handled; a click before would start a new rectangle.
  if (!serve_until([&] {
        return white_at(display, static_cast<int>(origin.x + layout.size.width / 2), static_cast<int>(origin.y + 2));
      })) {
    return std::nullopt;
  }
  for (const ToolbarItem& item : layout.items) {
    if (item.action < 0 || toolbar_actions()[item.action].id != id) continue;
    return Point{origin.x + item.frame.x + item.frame.width / 2, origin.y + item.frame.y + item.frame.height / 2};
  }
  return std::nullopt;
}

// The overlay's windows that are mapped (titled "奇洛截图"; its backdrops
// around the editor keep them).
inline std::vector<GtkWidget*> overlay_windows() {
  std::vector<GtkWidget*> mapped;
  GList* toplevels = gtk_window_list_toplevels();
  for (GList* item = toplevels; item; item = item->next) {
    const char* title = gtk_window_get_title(GTK_WINDOW(item->data));
    if (title && std::string(title) == "奇洛截图" && gtk_widget_get_mapped(GTK_WIDGET(item->data))) {
      mapped.push_back(GTK_WIDGET(item->data));
    }
  }
  g_list_free(toplevels);
  return mapped;
}

}  // namespace quilo::test
