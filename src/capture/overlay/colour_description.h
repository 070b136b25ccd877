// SPDX-License-Identifier: MIT
// The colour under the overlay's magnifier, as the user copies it.
#pragma once

#include <cstdint>
#include <string>

#include "capture/screen_geometry.h"

namespace quilo {

struct Colour {
  std::uint8_t red = 0;
  std::uint8_t green = 0;
  std::uint8_t blue = 0;
};

// "#RRGGBB", or "rgb(r,g,b)" in rgb mode (while Shift is held).
std::string describe_colour(Colour colour, bool rgb);

// The pixel of a `bitmap`-sized picture under `p`: rounded down, kept inside.
struct Pixel {
  int x = 0;
  int y = 0;
  bool operator==(const Pixel&) const = default;
};
Pixel pixel_under(Point p, Size bitmap);

// The pointer position the magnifier shows: "x, y" rounded down.
std::string describe_position(Point p);

}  // namespace quilo
