// SPDX-License-Identifier: MIT
// text_view_program TEXT: a GTK 3 window at the screen's top left whose text
// view holds TEXT, for the end-to-end table of programs.
#include <gtk/gtk.h>

int main(int argc, char** argv) {
  gtk_init(&argc, &argv);
  if (argc != 2) return 2;
  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_title(GTK_WINDOW(window), "text view program");
  gtk_window_set_default_size(GTK_WINDOW(window), 600, 200);
  gtk_window_move(GTK_WINDOW(window), 0, 0);
  GtkWidget* view = gtk_text_view_new();
  gtk_text_buffer_set_text(gtk_text_view_get_buffer(GTK_TEXT_VIEW(view)), argv[1], -1);
  gtk_container_add(GTK_CONTAINER(window), view);
  g_signal_connect(window, "destroy", G_CALLBACK(gtk_main_quit), nullptr);
  gtk_widget_show_all(window);
  gtk_main();
  return 0;
}
