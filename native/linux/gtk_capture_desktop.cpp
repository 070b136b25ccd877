// SPDX-License-Identifier: MIT
#include "gtk_capture_desktop.h"

#include <gtk/gtk.h>

#include <memory>
#include <string>

#include "capture/capture_files.h"
#include "editor_backdrops.h"
#include "gobject_ptr.h"
#include "region_overlay.h"
#include "window_focus.h"

namespace quilo::native {

namespace {

// Runs `chooser` (taking it over) until the user answers; the chosen path,
// or nullopt when the user cancelled.
std::optional<std::filesystem::path> run_chooser(GtkFileChooserNative* chooser) {
  GObjectPtr<GtkFileChooserNative> owner = adopt(chooser);
  if (gtk_native_dialog_run(GTK_NATIVE_DIALOG(chooser)) != GTK_RESPONSE_ACCEPT) return std::nullopt;
  GCharPtr chosen(gtk_file_chooser_get_filename(GTK_FILE_CHOOSER(chooser)));
  if (!chosen) return std::nullopt;
  return std::filesystem::path(chosen.get());
}

// The window of ours the user works in, the editor when it asks where to
// save: the chooser is its dialog, so the window manager keeps it above the
// editor (which stays above other windows) and the dimmed screens.
GtkWindow* active_own_window() {
  GList* toplevels = gtk_window_list_toplevels();
  GtkWindow* active = nullptr;
  for (GList* item = toplevels; item && !active; item = item->next) {
    if (gtk_window_is_active(GTK_WINDOW(item->data))) active = GTK_WINDOW(item->data);
  }
  g_list_free(toplevels);
  return active;
}

}  // namespace

GtkCaptureDesktop::GtkCaptureDesktop(EditorBackdrops& backdrops) : backdrops_(backdrops) {}
GtkCaptureDesktop::~GtkCaptureDesktop() = default;

void GtkCaptureDesktop::pick_region(RegionDone done) {
  if (overlay_ && !overlay_->finished()) return done(fail("busy"));
  overlay_.reset();
  // The screen is shot afresh, without the last capture's dimming.
  backdrops_.remove();
  overlay_ = std::make_unique<RegionOverlay>(std::move(done), backdrops_);
}

void GtkCaptureDesktop::remove_backdrops() { backdrops_.remove(); }

void GtkCaptureDesktop::cancel_pick() {
  if (overlay_) overlay_->cancel();
}

Result<void> GtkCaptureDesktop::copy_png(std::string_view png) {
  static const GtkTargetEntry png_target{const_cast<char*>("image/png"), 0, 0};
  auto copy = std::make_unique<std::string>(png);
  auto provide = +[](GtkClipboard*, GtkSelectionData* data, guint, gpointer owned) {
    const auto& held = *static_cast<std::string*>(owned);
    gtk_selection_data_set(data, gdk_atom_intern_static_string("image/png"), 8,
                           reinterpret_cast<const guchar*>(held.data()), static_cast<gint>(held.size()));
  };
  auto forget = +[](GtkClipboard*, gpointer owned) { delete static_cast<std::string*>(owned); };
  GtkClipboard* clipboard = gtk_clipboard_get(GDK_SELECTION_CLIPBOARD);
  if (!gtk_clipboard_set_with_data(clipboard, &png_target, 1, provide, forget, copy.get())) {
    return fail("export_failed", "the clipboard refused the picture");  // the copy is still ours to free
  }
  copy.release();  // the clipboard frees it through `forget` when another owner takes over
  // A clipboard manager may keep the picture after the program ends.
  gtk_clipboard_set_can_store(clipboard, nullptr, 0);
  return {};
}

std::optional<std::filesystem::path> GtkCaptureDesktop::choose_save_path(const std::filesystem::path& folder,
                                                                         std::string_view name) {
  std::filesystem::path start = folder;
  std::string offered(name);
  for (;;) {
    GtkWindow* parent = active_own_window();
    // Kept alive while the dialog runs: the user may close it meanwhile.
    GObjectPtr<GtkWindow> held = parent ? retain(parent) : nullptr;
    GtkFileChooserNative* chooser =
        gtk_file_chooser_native_new("保存截图", nullptr, GTK_FILE_CHOOSER_ACTION_SAVE, "保存", "取消");
    gtk_native_dialog_set_transient_for(GTK_NATIVE_DIALOG(chooser), parent);
    gtk_native_dialog_set_modal(GTK_NATIVE_DIALOG(chooser), TRUE);
    GtkFileChooser* files = GTK_FILE_CHOOSER(chooser);
    gtk_file_chooser_set_do_overwrite_confirmation(files, TRUE);
    gtk_file_chooser_set_current_folder(files, start.c_str());
    gtk_file_chooser_set_current_name(files, offered.c_str());
    GtkFileFilter* pictures = gtk_file_filter_new();  // the chooser takes it over
    gtk_file_filter_set_name(pictures, "PNG 图片");
    gtk_file_filter_add_mime_type(pictures, "image/png");
    gtk_file_chooser_add_filter(files, pictures);
    std::optional<std::filesystem::path> chosen = run_chooser(chooser);
    // Some window managers (metacity), and a desktop without one, leave the
    // keyboard nowhere once the dialog goes, and the editor's keys would not
    // work. Given back once the dialog has left the screen.
    if (parent) {
      g_idle_add_full(G_PRIORITY_LOW, +[](gpointer window) -> gboolean {
        if (gtk_widget_get_realized(GTK_WIDGET(window))) present_with_focus(GTK_WINDOW(window));
        return G_SOURCE_REMOVE;
      }, g_object_ref(parent), g_object_unref);
    }
    if (!chosen) return std::nullopt;
    std::filesystem::path named = with_png_extension(*chosen);
    std::error_code error;
    if (named == *chosen || !std::filesystem::exists(named, error)) return named;
    // The chooser asked about replacing the name as typed, not the one the
    // picture gets: it asks again with that name, and about replacing it.
    start = named.parent_path();
    offered = named.filename().string();
  }
}

std::optional<std::filesystem::path> GtkCaptureDesktop::choose_folder(const std::filesystem::path& start) {
  GtkFileChooserNative* chooser =
      gtk_file_chooser_native_new("选择截图保存位置", nullptr, GTK_FILE_CHOOSER_ACTION_SELECT_FOLDER, "选择", "取消");
  gtk_file_chooser_set_create_folders(GTK_FILE_CHOOSER(chooser), TRUE);
  gtk_file_chooser_set_current_folder(GTK_FILE_CHOOSER(chooser), start.c_str());
  return run_chooser(chooser);
}

}  // namespace quilo::native
