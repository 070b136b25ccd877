// SPDX-License-Identifier: MIT
#include "capture_icons.h"

#include <gtk/gtk.h>
#include <librsvg/rsvg.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "core/app_paths.h"
#include "core/json.h"
#include "gobject_ptr.h"

namespace quilo::native {
namespace {

// Both sizes are logical pixels; 20 matches the width and height written into the SVG document.
constexpr int kIconSize = 20;
constexpr int kThemeIconSize = 16;

// Path data is letters, numbers and separators; anything else (a quote, an
// angle bracket) would change the document it is pasted into.
bool is_path_data(std::string_view text) {
  if (text.empty()) return false;
  for (char c : text) {
    // The path data is pasted between the quotes of the d attribute, so only these characters may
    // pass; one other character rejects the whole entry.
    bool allowed = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == ' ' ||
                   c == ',' || c == '.' || c == '-' || c == '+' || c == '\n' || c == '\t';
    if (!allowed) return false;
  }
  return true;
}

// Out-of-range components are clamped first; 0.5 gives 127.5, which lround rounds away from zero
// to 128.
int channel(double component) { return int(std::lround(std::clamp(component, 0.0, 1.0) * 255)); }

// One stroked path in a 24-unit box, shown 20 × 20.
std::string icon_document(std::string_view path_data, Tint tint) {
  char colour[8];
  // Each channel is at most 255, two hex digits, so "#RRGGBB" plus its terminator fills the 8
  // bytes exactly; red 1, green 0.5, blue 0 gives "#FF8000".
  std::snprintf(colour, sizeof colour, "#%02X%02X%02X", channel(tint.red), channel(tint.green), channel(tint.blue));
  return std::string(R"(<svg xmlns="http://www.w3.org/2000/svg" width="20" height="20" viewBox="0 0 24 24">)") +
         R"(<path fill="none" stroke=")" + colour +
         R"(" stroke-linejoin="round" stroke-linecap="round" stroke-width="1.8" d=")" + std::string(path_data) +
         R"("/></svg>)";
}

CairoSurfacePtr scaled_surface(int size, int scale) {
  // The buffer has size × scale device pixels while the device scale keeps drawing coordinates
  // logical: at scale 2 a 20-unit icon is 40 × 40 pixels.
  CairoSurfacePtr surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, size * scale, size * scale));
  cairo_surface_set_device_scale(surface.get(), scale, scale);
  return surface;
}

struct CairoDestroy {
  void operator()(cairo_t* cr) const { cairo_destroy(cr); }
};

}  // namespace

CaptureIcons CaptureIcons::read(const std::filesystem::path& file) {
  CaptureIcons icons;
  gchar* contents = nullptr;
  gsize length = 0;
  // An unreadable file leaves the set empty, so every action falls back to its theme icon.
  if (!g_file_get_contents(file.c_str(), &contents, &length, nullptr)) return icons;
  GCharPtr owned(contents);
  auto parsed = parse_json(std::string_view(contents, length));
  if (!parsed || !parsed->is_object()) return icons;
  for (const auto& [id, value] : parsed->items()) {
    // Entries are judged one at a time, so a non-string or badly formed value is dropped without
    // losing the others.
    if (value.is_string() && is_path_data(value.get_ref<const std::string&>())) {
      icons.paths_.emplace(id, value.get<std::string>());
    }
  }
  return icons;
}

const CaptureIcons& CaptureIcons::installed() {
  // A function-local static, read on the first call; a file missing then stays missing for the
  // rest of the run.
  static const CaptureIcons icons = read(program_resources() / "capture-icons.json");
  return icons;
}

std::vector<std::string> CaptureIcons::ids() const {
  std::vector<std::string> ids;
  // paths_ is a std::map, so the ids come out in sorted order.
  for (const auto& entry : paths_) ids.push_back(entry.first);
  return ids;
}

CairoSurfacePtr CaptureIcons::draw(const ToolbarAction& action, int scale) const {
  // The theme icon is tried only when there is no path entry or librsvg cannot draw it.
  if (auto drawn = draw_path(action.id, action.tint, scale)) return drawn;
  return draw_theme_icon(action.theme_icon, action.tint, scale);
}

CairoSurfacePtr CaptureIcons::draw_path(std::string_view id, Tint tint, int scale) const {
  auto found = paths_.find(id);
  if (found == paths_.end()) return nullptr;
  std::string document = icon_document(found->second, tint);
  GError* error = nullptr;
  auto handle = adopt(rsvg_handle_new_from_data(reinterpret_cast<const guint8*>(document.data()), document.size(),
                                                &error));
  if (!handle) {
    g_clear_error(&error);
    return nullptr;
  }
  CairoSurfacePtr surface = scaled_surface(kIconSize, scale);
  std::unique_ptr<cairo_t, CairoDestroy> cr(cairo_create(surface.get()));
  RsvgRectangle viewport{0, 0, kIconSize, kIconSize};
  // The 24-unit viewBox is scaled into this 20 × 20 logical viewport.
  if (!rsvg_handle_render_document(handle.get(), cr.get(), &viewport, &error)) {
    g_clear_error(&error);
    return nullptr;
  }
  // Flushing makes cairo finish its drawing into the image data before the surface is handed out.
  cairo_surface_flush(surface.get());
  return surface;
}

CairoSurfacePtr draw_theme_icon(std::string_view name, Tint tint, int scale) {
  std::string icon_name(name);
  auto info = adopt(gtk_icon_theme_lookup_icon_for_scale(gtk_icon_theme_get_default(), icon_name.c_str(),
                                                         kThemeIconSize, scale, GTK_ICON_LOOKUP_FORCE_SIZE));
  if (!info) return nullptr;
  GdkRGBA colour{tint.red, tint.green, tint.blue, 1};
  // A symbolic icon is recoloured with the tint as its foreground, fully opaque.
  auto pixbuf = adopt(gtk_icon_info_load_symbolic(info.get(), &colour, nullptr, nullptr, nullptr, nullptr, nullptr));
  if (!pixbuf) return nullptr;
  // Passing the scale makes the surface's device scale match, so an image drawn at 16 × scale
  // pixels still measures 16 logical pixels.
  return CairoSurfacePtr(gdk_cairo_surface_create_from_pixbuf(pixbuf.get(), scale, nullptr));
}

}  // namespace quilo::native
