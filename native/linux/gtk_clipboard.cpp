// SPDX-License-Identifier: MIT
#include "gtk_clipboard.h"

#include <gtk/gtk.h>

#include <memory>

#include "gobject_ptr.h"

namespace quilo::native {

namespace {

::GtkClipboard* clipboard() { return gtk_clipboard_get(GDK_SELECTION_CLIPBOARD); }

struct TargetTableFree {
  GtkTargetEntry* entries;
  int count;
  ~TargetTableFree() { gtk_target_table_free(entries, count); }
};

}  // namespace

std::optional<std::string> GtkClipboard::plain_text() {
  GCharPtr text(gtk_clipboard_wait_for_text(clipboard()));
  if (!text || *text == '\0') return std::nullopt;
  return std::string(text.get());
}

bool GtkClipboard::copy_plain_text(std::string_view text) {
  if (text.empty()) return false;
  GtkTargetList* list = gtk_target_list_new(nullptr, 0);
  gtk_target_list_add_text_targets(list, 0);
  int count = 0;
  TargetTableFree targets{gtk_target_table_new_from_list(list, &count), count};
  gtk_target_list_unref(list);

  // Set with our own copy rather than gtk_clipboard_set_text, whose outcome cannot be seen.
  auto copy = std::make_unique<std::string>(text);
  auto provide = +[](::GtkClipboard*, GtkSelectionData* data, guint, gpointer owned) {
    const auto& held = *static_cast<std::string*>(owned);
    gtk_selection_data_set_text(data, held.data(), static_cast<gint>(held.size()));
  };
  auto forget = +[](::GtkClipboard*, gpointer owned) { delete static_cast<std::string*>(owned); };
  if (!gtk_clipboard_set_with_data(clipboard(), targets.entries, static_cast<guint>(count), provide, forget, copy.get())) {
    return false;  // the callbacks are dropped: the copy is still ours to free
  }
  copy.release();  // the clipboard frees it through `forget` when another owner takes over
  // A clipboard manager may keep the text after the program ends.
  gtk_clipboard_set_can_store(clipboard(), nullptr, 0);
  return true;
}

}  // namespace quilo::native
