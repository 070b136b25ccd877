// SPDX-License-Identifier: MIT
#include "progress_window.h"

#include <gtk/gtk.h>

namespace quilo::companion {

namespace {

using CancelAction = std::function<void()>;

// The user data is the heap CancelAction handed to g_signal_connect_data, so each click runs the
// caller's on_cancel.
void on_cancel_clicked(GtkButton*, gpointer action) { (*static_cast<CancelAction*>(action))(); }
// Destroy notify of the connection: deletes the action when the handler is disconnected or the
// button is destroyed.
void free_cancel_action(gpointer action, GClosure*) { delete static_cast<CancelAction*>(action); }

}  // namespace

bool show_progress_window(std::function<void()> on_cancel) {
  // gtk_init_check fails when no display can be opened, so nothing is created and the caller
  // learns that no window exists.
  if (!gtk_init_check(nullptr, nullptr)) return false;

  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_title(GTK_WINDOW(window), "Quilo · 本机翻译");
  gtk_window_set_deletable(GTK_WINDOW(window), FALSE);
  gtk_window_set_resizable(GTK_WINDOW(window), FALSE);
  // A dialog gets no minimise button from the window manager.
  gtk_window_set_type_hint(GTK_WINDOW(window), GDK_WINDOW_TYPE_HINT_DIALOG);
  gtk_window_set_position(GTK_WINDOW(window), GTK_WIN_POS_CENTER);
  gtk_window_set_keep_above(GTK_WINDOW(window), TRUE);
  // No control to close it: only the button ends a translation from here.
  g_signal_connect(window, "delete-event", G_CALLBACK(gtk_true), nullptr);

  GtkWidget* content = gtk_box_new(GTK_ORIENTATION_VERTICAL, 12);
  gtk_container_set_border_width(GTK_CONTAINER(content), 16);
  GtkWidget* progress = gtk_box_new(GTK_ORIENTATION_HORIZONTAL, 8);
  GtkWidget* spinner = gtk_spinner_new();
  gtk_spinner_start(GTK_SPINNER(spinner));
  gtk_box_pack_start(GTK_BOX(progress), spinner, FALSE, FALSE, 0);
  gtk_box_pack_start(GTK_BOX(progress), gtk_label_new("正在使用本机翻译…"), FALSE, FALSE, 0);
  gtk_box_pack_start(GTK_BOX(content), progress, FALSE, FALSE, 0);
  GtkWidget* cancel = gtk_button_new_with_label("取消");
  gtk_widget_set_halign(cancel, GTK_ALIGN_CENTER);
  // on_cancel is moved to the heap because it must outlive this function. The signal connection
  // owns it from here, and free_cancel_action releases it.
  g_signal_connect_data(cancel, "clicked", G_CALLBACK(on_cancel_clicked), new CancelAction(std::move(on_cancel)),
                        free_cancel_action, GConnectFlags{});
  gtk_box_pack_start(GTK_BOX(content), cancel, FALSE, FALSE, 0);
  gtk_container_add(GTK_CONTAINER(window), content);

  gtk_widget_show_all(window);
  // Focus on the button lets the keyboard activate the cancel at once.
  gtk_widget_grab_focus(cancel);
  gtk_window_present(GTK_WINDOW(window));
  // Returns at once. The window keeps showing and answering clicks while the caller's main loop
  // runs, and no reference to it is kept.
  return true;
}

}  // namespace quilo::companion
