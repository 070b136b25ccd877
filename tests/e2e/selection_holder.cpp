// SPDX-License-Identifier: MIT
// selection_holder TEXT: another program for the input tests, a window whose
// edit field holds TEXT, all of it selected. It answers signals:
//   SIGUSR1  takes the keyboard focus back, the text selected again; prints
//            "focused" once the window is active
//   SIGUSR2  prints "clipboard\t" and the clipboard's text
// and prints "ready" once it is shown and active.
#include <glib-unix.h>
#include <gdk/gdkx.h>
#include <gtk/gtk.h>

#include <cstdio>
#include <string>

namespace {

struct Holder {
  GtkWidget* window;
  GtkWidget* entry;
  bool announce = true;
  const char* announcement = "ready";
};

void say(const std::string& line) {
  std::printf("%s\n", line.c_str());
  std::fflush(stdout);
}

// Brings GTK's idea of the focus up to the server's: every event the server
// sent before now is handled before we look. Without it a focus change still
// on its way reads as no change, and "focused" is said too early.
void catch_up() {
  gdk_display_sync(gdk_display_get_default());
  while (gtk_events_pending()) gtk_main_iteration_do(FALSE);
}

void take_focus(Holder& holder) {
  catch_up();
  // With no window manager the focus goes to whoever asks last by the server's
  // clock; the time of our own last input would lose to the program's panel.
  GdkWindow* shown = gtk_widget_get_window(holder.window);
  guint32 now = shown ? gdk_x11_get_server_time(shown) : GDK_CURRENT_TIME;
  gtk_window_present_with_time(GTK_WINDOW(holder.window), now);
  gtk_widget_grab_focus(holder.entry);
  gtk_editable_select_region(GTK_EDITABLE(holder.entry), 0, -1);
  catch_up();
  if (holder.announce && gtk_window_is_active(GTK_WINDOW(holder.window))) {
    say(holder.announcement);
    holder.announce = false;
  }
}

void on_active(GObject* window, GParamSpec*, gpointer data) {
  auto& holder = *static_cast<Holder*>(data);
  if (!holder.announce || !gtk_window_is_active(GTK_WINDOW(window))) return;
  holder.announce = false;
  say(holder.announcement);
}

gboolean on_focus_asked(gpointer data) {
  auto& holder = *static_cast<Holder*>(data);
  holder.announce = true;
  holder.announcement = "focused";
  take_focus(holder);
  return G_SOURCE_CONTINUE;
}

gboolean on_clipboard_asked(gpointer) {
  gchar* text = gtk_clipboard_wait_for_text(gtk_clipboard_get(GDK_SELECTION_CLIPBOARD));
  say(std::string("clipboard\t") + (text ? text : ""));
  g_free(text);
  return G_SOURCE_CONTINUE;
}

}  // namespace

int main(int argc, char** argv) {
  gtk_init(&argc, &argv);
  if (argc != 2) return 2;
  Holder holder{gtk_window_new(GTK_WINDOW_TOPLEVEL), gtk_entry_new()};
  gtk_window_set_title(GTK_WINDOW(holder.window), "selection holder");
  gtk_window_set_default_size(GTK_WINDOW(holder.window), 400, 60);
  gtk_entry_set_text(GTK_ENTRY(holder.entry), argv[1]);
  gtk_container_add(GTK_CONTAINER(holder.window), holder.entry);
  g_signal_connect(holder.window, "notify::is-active", G_CALLBACK(on_active), &holder);
  gtk_widget_show_all(holder.window);
  g_unix_signal_add(SIGUSR1, on_focus_asked, &holder);
  g_unix_signal_add(SIGUSR2, on_clipboard_asked, &holder);
  take_focus(holder);
  gtk_main();
  return 0;
}
