// SPDX-License-Identifier: MIT
// Points, sizes and rectangles on the screen, with the origin at the
// top-left and y growing downward (X11's own orientation): in points, which
// are device pixels unless the desktop is scaled (GDK_SCALE).
#pragma once

#include <algorithm>
#include <cmath>

namespace quilo {

struct Point {
  double x = 0;
  double y = 0;
};

struct Size {
  double width = 0;
  double height = 0;
};

struct Rect {
  double x = 0;
  double y = 0;
  double width = 0;
  double height = 0;

  double right() const { return x + width; }
  double bottom() const { return y + height; }
  bool empty() const { return width <= 0 || height <= 0; }
  // Half-open, as pixels are: the right and bottom edges lie outside.
  bool contains(Point p) const { return p.x >= x && p.x < right() && p.y >= y && p.y < bottom(); }
  bool operator==(const Rect&) const = default;
};

// The common part of two rectangles; empty (all zero) when they do not meet.
inline Rect intersection(Rect a, Rect b) {
  double left = std::max(a.x, b.x);
  double top = std::max(a.y, b.y);
  double right = std::min(a.right(), b.right());
  double bottom = std::min(a.bottom(), b.bottom());
  if (right <= left || bottom <= top) return {};
  return {left, top, right - left, bottom - top};
}

// Whole pixels of a picture: x and y of the top-left pixel, width and height in pixels.
struct PixelArea {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
  bool operator==(const PixelArea&) const = default;
};

// The pixels of a `bitmap`-sized picture that `area` covers. Each edge is
// rounded to the nearest pixel boundary and kept inside the picture, and
// the size is what lies between the edges: rounding the size apart from the
// origin would reach a pixel past the picture when both end in a half.
// Empty (zero width or height) when nothing of `area` is inside.
inline PixelArea pixel_area(Rect area, Size bitmap) {
  auto edge = [](double at, double limit) {
    return static_cast<int>(std::clamp(std::round(at), 0.0, std::round(limit)));
  };
  int left = edge(area.x, bitmap.width), right = edge(area.right(), bitmap.width);
  int top = edge(area.y, bitmap.height), bottom = edge(area.bottom(), bitmap.height);
  return {left, top, std::max(0, right - left), std::max(0, bottom - top)};
}

// `r` with every coordinate times `factor`: points to device pixels and back.
inline Rect scaled(Rect r, double factor) { return {r.x * factor, r.y * factor, r.width * factor, r.height * factor}; }

}  // namespace quilo
