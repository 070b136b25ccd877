// SPDX-License-Identifier: MIT
#include "status_item.h"

#include <gtk/gtk.h>
#include <libayatana-appindicator/app-indicator.h>

#include <filesystem>
#include <string>

#include "gobject_ptr.h"
#include "dispatch/native_guard.h"
#include "png_pixbuf.h"

namespace quilo::native {

namespace {

struct MenuEntry {
  const char* title;
  MenuAction action;
};
constexpr MenuEntry entries[] = {
    {"翻译选中文字", MenuAction::translate_selection}, {"翻译剪贴板文字", MenuAction::translate_clipboard},
    {"打开翻译浮窗", MenuAction::show_panel},         {"区域截图", MenuAction::capture_region},
    {"偏好设置…", MenuAction::open_preferences},
};

// Only the icon's opaque pixels count, and all of them become white: the
// desktop's panels are dark or tinted, and the silhouette reads on both.
GObjectPtr<GdkPixbuf> white_silhouette(std::span<const std::uint8_t> png) {
  auto loaded = decode_png({reinterpret_cast<const char*>(png.data()), png.size()});
  if (!loaded) return nullptr;
  auto icon = adopt(gdk_pixbuf_add_alpha(loaded.get(), FALSE, 0, 0, 0));
  if (!icon) return nullptr;
  int width = gdk_pixbuf_get_width(icon.get()), height = gdk_pixbuf_get_height(icon.get());
  int stride = gdk_pixbuf_get_rowstride(icon.get());
  guchar* pixels = gdk_pixbuf_get_pixels(icon.get());
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      guchar* pixel = pixels + y * stride + x * 4;
      pixel[0] = pixel[1] = pixel[2] = 255;  // alpha, pixel[3], stays
    }
  }
  return icon;
}

// The item names its icon by file: it lives in the user's runtime folder for
// the whole run.
std::string write_icon(GdkPixbuf* icon) {
  std::filesystem::path folder = std::filesystem::path(g_get_user_runtime_dir()) / "quilo";
  std::error_code error;
  std::filesystem::create_directories(folder, error);
  std::filesystem::path file = folder / "status-icon.png";
  if (error || !gdk_pixbuf_save(icon, file.c_str(), "png", nullptr, nullptr)) return "";
  return file.string();
}

// The menu and its handler live for the whole run.
GtkWidget* build_menu(const std::function<void(MenuAction)>& on_action) {
  struct Choice {
    const std::function<void(MenuAction)>* perform;
    MenuAction action;
  };
  GtkWidget* menu = gtk_menu_new();
  for (const MenuEntry& entry : entries) {
    GtkWidget* item = gtk_menu_item_new_with_label(entry.title);
    g_signal_connect_data(item, "activate", G_CALLBACK(+[](GtkMenuItem*, gpointer data) {
                            auto* choice = static_cast<Choice*>(data);
                            (*choice->perform)(choice->action);
                          }),
                          new Choice{&on_action, entry.action},
                          [](gpointer data, GClosure*) { delete static_cast<Choice*>(data); }, GConnectFlags(0));
    gtk_menu_shell_append(GTK_MENU_SHELL(menu), item);
  }
  gtk_menu_shell_append(GTK_MENU_SHELL(menu), gtk_separator_menu_item_new());
  GtkWidget* quit = gtk_menu_item_new_with_label("退出 Quilo");
  g_signal_connect(quit, "activate", G_CALLBACK(+[](GtkMenuItem*, gpointer) {
                     guard_native_callback("quit", [] { gtk_main_quit(); });
                   }),
                   nullptr);
  gtk_menu_shell_append(GTK_MENU_SHELL(menu), quit);
  gtk_widget_show_all(menu);
  return menu;
}

}  // namespace

void install_status_item(std::span<const std::uint8_t> png, std::function<void(MenuAction)> on_action) {
  static AppIndicator* item = nullptr;  // one for the whole run, with its handler
  static std::function<void(MenuAction)> handler;
  if (item) return;
  handler = std::move(on_action);
  auto icon = white_silhouette(png);
  std::string icon_file = icon ? write_icon(icon.get()) : "";
  item = app_indicator_new("local.quilo.desktop", icon_file.empty() ? "applications-utilities" : icon_file.c_str(),
                           APP_INDICATOR_CATEGORY_APPLICATION_STATUS);
  app_indicator_set_title(item, "Quilo");  // the tooltip and accessible name hosts show
  app_indicator_set_menu(item, GTK_MENU(build_menu(handler)));
  app_indicator_set_status(item, APP_INDICATOR_STATUS_ACTIVE);
}

}  // namespace quilo::native
