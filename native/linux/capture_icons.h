// SPDX-License-Identifier: MIT
// The capture toolbar's icons: our own line drawings from the program's
// "capture-icons.json" resource (button id → SVG path data in a 24-unit
// box), drawn by librsvg; the icon theme's symbolic icons stand in for ids
// the resource lacks. Main thread.
#pragma once

#include <cairo.h>

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "capture/overlay/toolbar_layout.h"

namespace quilo::native {

struct CairoSurfaceDestroy {
  void operator()(cairo_surface_t* surface) const { cairo_surface_destroy(surface); }
};
using CairoSurfacePtr = std::unique_ptr<cairo_surface_t, CairoSurfaceDestroy>;

class CaptureIcons {
 public:
  // The icons in `file`; none when it cannot be read or is not a JSON
  // object. Entries that are not path data are left out.
  static CaptureIcons read(const std::filesystem::path& file);
  // The program's own resource (resources/ beside the program's folder),
  // read on the first call only.
  static const CaptureIcons& installed();

  // The ids that have path data, sorted.
  std::vector<std::string> ids() const;

  // The icon of `action`, 20 × 20 logical pixels drawn for `scale` (the
  // window's scale factor) in the action's tint: the path data when there is
  // some, else the theme's icon; nullptr when neither can be drawn.
  CairoSurfacePtr draw(const ToolbarAction& action, int scale) const;

  // The path data alone, nullptr without an entry or when librsvg refuses it.
  CairoSurfacePtr draw_path(std::string_view id, Tint tint, int scale) const;

 private:
  std::map<std::string, std::string, std::less<>> paths_;
};

// The theme's symbolic icon `name` at 16 logical pixels in `tint`; nullptr
// when the theme has none.
CairoSurfacePtr draw_theme_icon(std::string_view name, Tint tint, int scale);

}  // namespace quilo::native
