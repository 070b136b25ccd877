// SPDX-License-Identifier: MIT
// PNG in and out of memory (libpng), for captures and what is read from them.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "capture/screen_geometry.h"
#include "core/result.h"

namespace quilo {

// Pixels in rows top to bottom, four bytes each: red, green, blue, alpha.
struct RgbaImage {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> pixels;  // width * height * 4
};

// The eight bytes every PNG starts with.
inline constexpr std::string_view png_signature("\x89PNG\r\n\x1a\n", 8);

// The most pixels a PNG we take may have: eight 4K screens, far beyond any
// capture, and a quarter gibibyte once decoded. A PNG states its size in its
// header and can promise a giant picture in a few kilobytes.
inline constexpr std::uint64_t largest_png_pixels = std::uint64_t(1) << 26;

// The size in pixels when `bytes` start with the PNG signature and carry a
// readable header of positive size and at most largest_png_pixels;
// "invalid_image" otherwise. Cheap: no pixels decoded.
Result<Size> check_png(std::string_view bytes);

// Decodes the whole image to RGBA; "invalid_image" for anything that is
// not a complete PNG, or has more than largest_png_pixels (told from the
// header, before anything is decoded).
Result<RgbaImage> decode_png(std::string_view bytes);

// Encodes RGBA pixels as PNG with the fastest compression (captures are
// held in memory and mostly flat colour, where speed matters more than
// size); "encode_failed" when libpng refuses.
Result<std::string> encode_png(const RgbaImage& image);

}  // namespace quilo
