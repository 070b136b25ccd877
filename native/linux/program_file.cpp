// SPDX-License-Identifier: MIT
#include "program_file.h"

#include <gio/gdesktopappinfo.h>

#include <string>

#include "core/app_paths.h"
#include "dispatch/native_guard.h"
#include "gobject_ptr.h"

namespace quilo::native {

namespace {

// How long reveal_file waits for the file manager to answer ShowItems before it falls back to
// opening the folder.
constexpr int file_manager_timeout_ms = 1000;

// The path as a file: URI. An empty string means g_filename_to_uri failed, for example on a
// relative path, and every caller treats it as failure.
std::string file_uri(const std::filesystem::path& file) {
  GCharPtr uri(g_filename_to_uri(file.c_str(), nullptr, nullptr));
  return uri ? uri.get() : "";
}

// The file being dragged, kept with the widget it is dragged from until the
// drag ends.
struct DraggedFile {
  std::string uri;
};

}  // namespace

// The desktop entry is found by its file name in the data folders. If there is no such entry, or
// an entry that reports no file, the lookup falls through to the running executable.
std::optional<std::filesystem::path> program_file(const char* identifier) {
  std::string entry = std::string(identifier) + ".desktop";
  if (auto info = adopt(g_desktop_app_info_new(entry.c_str()))) {
    if (const char* path = g_desktop_app_info_get_filename(info.get())) return std::filesystem::path(path);
  }
  auto executable = program_executable();
  std::error_code error;
  // The error_code overload of exists reports a failure instead of throwing, so a path that cannot
  // be checked counts as missing.
  if (executable.empty() || !std::filesystem::exists(executable, error)) return std::nullopt;
  return executable;
}

bool reveal_file(const std::filesystem::path& file) {
  std::string uri = file_uri(file);
  if (uri.empty()) return false;
  // ShowItems takes the URIs and an empty startup id. Any reply counts as success. No session bus,
  // no service, an error or the timeout all lead to the folder fallback, which returns null answer
  // here.
  if (auto session = adopt(g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr))) {
    const char* uris[] = {uri.c_str(), nullptr};
    GVariant* answer = g_dbus_connection_call_sync(
        session.get(), "org.freedesktop.FileManager1", "/org/freedesktop/FileManager1", "org.freedesktop.FileManager1",
        "ShowItems", g_variant_new("(^ass)", uris, ""), nullptr, G_DBUS_CALL_FLAGS_NONE, file_manager_timeout_ms,
        nullptr, nullptr);
    if (answer) {
      g_variant_unref(answer);
      return true;
    }
  }
  // The fallback opens the parent folder with its default handler, without selecting the file.
  std::string folder = file_uri(file.parent_path());
  return !folder.empty() && g_app_info_launch_default_for_uri(folder.c_str(), nullptr, nullptr);
}

bool drag_file(GtkWindow* window, const std::filesystem::path& file) {
  GtkWidget* widget = window ? GTK_WIDGET(window) : nullptr;
  GdkWindow* own = widget ? gtk_widget_get_window(widget) : nullptr;
  if (!own) return false;
  GdkSeat* seat = gdk_display_get_default_seat(gtk_widget_get_display(widget));
  GdkDevice* pointer = seat ? gdk_seat_get_pointer(seat) : nullptr;
  if (!pointer) return false;
  GdkModifierType state{};
  int x = 0, y = 0;
  gdk_window_get_device_position(own, pointer, &x, &y, &state);
  // A drag starts only while the primary button is down. It begins at the pointer's position
  // inside the window, so it follows on from the press the user is making.
  if (!(state & GDK_BUTTON1_MASK)) return false;

  // Each call replaces the widget's previous DraggedFile. g_object_set_data_full deletes the old
  // one, and the last one stays until it is replaced or the widget goes.
  auto* dragged = new DraggedFile{file_uri(file)};
  g_object_set_data_full(G_OBJECT(widget), "quilo-dragged-file", dragged,
                         [](gpointer data) { delete static_cast<DraggedFile*>(data); });
  // The drag-data-get handler is connected only once per widget, marked by "quilo-drag-source". It
  // reads whichever DraggedFile is set when data is asked for, so later drags need no new handler.
  if (!g_object_get_data(G_OBJECT(widget), "quilo-drag-source")) {
    auto on_data = +[](GtkWidget* source, GdkDragContext*, GtkSelectionData* data, guint, guint, gpointer) {
      guard_native_callback("app_drag_data", [&] {
        auto* file = static_cast<DraggedFile*>(g_object_get_data(G_OBJECT(source), "quilo-dragged-file"));
        if (!file) return;
        const char* uris[] = {file->uri.c_str(), nullptr};
        gtk_selection_data_set_uris(data, const_cast<char**>(uris));
      });
    };
    g_signal_connect(widget, "drag-data-get", G_CALLBACK(on_data), nullptr);
    g_object_set_data(G_OBJECT(widget), "quilo-drag-source", GINT_TO_POINTER(1));
  }
  GtkTargetList* targets = gtk_target_list_new(nullptr, 0);
  gtk_target_list_add_uri_targets(targets, 0);
  // The drag starts with button 1 at the pointer's window coordinates, with no triggering event.
  // Both copy and link are offered to the drop target.
  GdkDragContext* context = gtk_drag_begin_with_coordinates(
      widget, targets, GdkDragAction(GDK_ACTION_COPY | GDK_ACTION_LINK), 1, nullptr, x, y);
  gtk_target_list_unref(targets);
  if (!context) return false;
  gtk_drag_set_icon_name(context, "application-x-executable", 32, 32);  // centred on the pointer
  return true;
}

}  // namespace quilo::native
