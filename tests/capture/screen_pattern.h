// SPDX-License-Identifier: MIT
// A picture where every pixel differs from its neighbours, laid on the
// desktop and on windows, so that a capture shifted or scaled by one pixel
// does not match; and reading back what the screen shows.
// Include after GoogleTest: Xlib's None macro breaks its headers.
#pragma once

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdint>
#include <cstdlib>
#include <functional>
#include <string>

#include "capture/png_image.h"
#include "capture/screen_geometry.h"

namespace quilo::test {

inline std::uint32_t pattern(int x, int y) {
  std::uint32_t red = (x * 7) & 0xff, green = (y * 13) & 0xff, blue = ((x >> 5) * 17 + (y >> 5) * 29) & 0xff;
  return red << 16 | green << 8 | blue;
}

// The pattern as a pixmap, for backgrounds.
inline Pixmap pattern_pixmap(Display* display, int width, int height) {
  int screen = DefaultScreen(display);
  Pixmap pixmap = XCreatePixmap(display, DefaultRootWindow(display), width, height, DefaultDepth(display, screen));
  XImage* image = XCreateImage(display, DefaultVisual(display, screen), DefaultDepth(display, screen), ZPixmap, 0,
                               nullptr, width, height, 32, 0);
  image->data = static_cast<char*>(std::malloc(image->bytes_per_line * height));
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) XPutPixel(image, x, y, pattern(x, y));
  }
  XPutImage(display, pixmap, DefaultGC(display, screen), image, 0, 0, 0, 0, width, height);
  XDestroyImage(image);
  return pixmap;
}

// Lays the pattern on the whole desktop.
inline void pattern_desktop(Display* display) {
  Pixmap pixmap = pattern_pixmap(display, DisplayWidth(display, DefaultScreen(display)),
                                 DisplayHeight(display, DefaultScreen(display)));
  XSetWindowBackgroundPixmap(display, DefaultRootWindow(display), pixmap);
  // A compositor paints the desktop from this property, not from the root's background.
  Atom root_pixmap = XInternAtom(display, "_XROOTPMAP_ID", False);
  XChangeProperty(display, DefaultRootWindow(display), root_pixmap, XA_PIXMAP, 32, PropModeReplace,
                  reinterpret_cast<unsigned char*>(&pixmap), 1);
  XClearWindow(display, DefaultRootWindow(display));
  XSync(display, False);
}

// Another program's plain window whose background tiles the pattern from its own corner.
inline Window pattern_window(Display* display, Rect frame) {
  XSetWindowAttributes attributes{};
  attributes.background_pixmap = pattern_pixmap(display, static_cast<int>(frame.width), static_cast<int>(frame.height));
  Window window = XCreateWindow(display, DefaultRootWindow(display), static_cast<int>(frame.x),
                                static_cast<int>(frame.y), static_cast<unsigned>(frame.width),
                                static_cast<unsigned>(frame.height), 0, CopyFromParent, InputOutput, CopyFromParent,
                                CWBackPixmap, &attributes);
  XMapWindow(display, window);
  XSync(display, False);
  return window;
}

// Where `window` itself lies on the screen, its border left out.
inline Rect screen_area_of(Display* display, Window window) {
  XWindowAttributes attributes{};
  XGetWindowAttributes(display, window, &attributes);
  int x = 0, y = 0;
  Window child = 0;
  XTranslateCoordinates(display, window, DefaultRootWindow(display), 0, 0, &x, &y, &child);
  return {double(x), double(y), double(attributes.width), double(attributes.height)};
}

// The colour the screen shows at (`x`, `y`), 0xRRGGBB; ~0 when it cannot be read.
inline std::uint32_t shown_at(Display* display, int x, int y) {
  XImage* image = XGetImage(display, DefaultRootWindow(display), x, y, 1, 1, AllPlanes, ZPixmap);
  if (!image) return ~0u;
  unsigned long pixel = XGetPixel(image, 0, 0);
  XDestroyImage(image);
  return pixel & 0xffffff;
}

// Whether the screen shows white at (`x`, `y`), as the toolbar's card does
// and the dimmed screen never does.
inline bool white_at(Display* display, int x, int y) {
  return (shown_at(display, x, y) & 0xf0f0f0) == 0xf0f0f0;
}

// How many pixels of `png` differ from what `expected` says of their place
// on the screen, `png` lying at `place`; -1 when `png` is not `place`'s size.
inline int pixels_unlike(const std::string& png, Rect place,
                         const std::function<std::uint32_t(int x, int y)>& expected) {
  Result<RgbaImage> image = decode_png(png);
  if (!image || image->width != static_cast<int>(place.width) || image->height != static_cast<int>(place.height)) {
    return -1;
  }
  int wrong = 0;
  for (int y = 0; y < image->height; ++y) {
    for (int x = 0; x < image->width; ++x) {
      const std::uint8_t* p = &image->pixels[(static_cast<std::size_t>(y) * image->width + x) * 4];
      std::uint32_t got = p[0] << 16 | p[1] << 8 | p[2];
      if (got != expected(static_cast<int>(place.x) + x, static_cast<int>(place.y) + y)) ++wrong;
    }
  }
  return wrong;
}

}  // namespace quilo::test
