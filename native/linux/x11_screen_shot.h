// SPDX-License-Identifier: MIT
// A still picture of the whole X screen, taken in one request (MIT-SHM where
// the server offers it, else XGetImage). The overlay shows it and the
// capture is cut from it, so what the user selected is exactly what is
// captured, with or without a compositor.
#pragma once

#include <X11/Xlib.h>
#include <cairo.h>
#include <gdk/gdk.h>

#include <memory>

#include "capture/overlay/colour_description.h"
#include "capture/png_image.h"
#include "capture/screen_geometry.h"
#include "core/result.h"

namespace quilo::native {

class ScreenShot {
 public:
  // The root window's pixels now, from `display` (an X11 display); through
  // plain requests where the server cannot share memory with us (another
  // IPC namespace: a sandbox, a container, ssh -X). "capture_failed" when the
  // server refuses or its pixels are not 24-bit true colour in 32-bit units.
  static Result<ScreenShot> take(GdkDisplay* display);

  // The picture as a cairo surface (RGB24), owned by the shot.
  cairo_surface_t* surface() const { return surface_.get(); }
  Size size() const;
  // The colour of the pixel under `p` (kept inside the picture).
  Colour colour_under(Point p) const;
  // The pixels of `area` (inside the picture), opaque.
  RgbaImage cut(Rect area) const;

 private:
  struct SurfaceRelease {
    void operator()(cairo_surface_t* s) const { cairo_surface_destroy(s); }
  };
  explicit ScreenShot(cairo_surface_t* surface) : surface_(surface, SurfaceRelease{}) {}
  std::shared_ptr<cairo_surface_t> surface_;
};

}  // namespace quilo::native
