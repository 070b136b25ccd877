// SPDX-License-Identifier: MIT
// Known pictures put on an X server, for tests that compare what the screen
// shows with what they drew.
#pragma once

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdint>
#include <cstdlib>
#include <functional>

namespace quilo::test {

// A pixmap of `width` × `height` whose pixel at (x, y) is `colour(x, y)` (0xRRGGBB).
inline Pixmap picture_pixmap(Display* display, int width, int height,
                             const std::function<std::uint32_t(int x, int y)>& colour) {
  int screen = DefaultScreen(display);
  Pixmap pixmap = XCreatePixmap(display, DefaultRootWindow(display), width, height, DefaultDepth(display, screen));
  XImage* image = XCreateImage(display, DefaultVisual(display, screen), DefaultDepth(display, screen), ZPixmap, 0,
                               nullptr, width, height, 32, 0);
  image->data = static_cast<char*>(std::malloc(static_cast<std::size_t>(image->bytes_per_line) * height));
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) XPutPixel(image, x, y, colour(x, y));
  }
  XPutImage(display, pixmap, DefaultGC(display, screen), image, 0, 0, 0, 0, width, height);
  XDestroyImage(image);
  return pixmap;
}

}  // namespace quilo::test
