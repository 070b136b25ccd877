// SPDX-License-Identifier: MIT
// Pictures the capture tests read: lines of text drawn with the desktop's
// fonts (Pango), QR codes drawn with ZXing-cpp's encoder, and plain white
// pictures of any size written by hand.
#pragma once

#include <string>
#include <vector>

namespace quilo::test {

enum class Ground {
  light,     // dark text on white
  dark,      // light text on near black
  gradient,  // white text on a gradient from pale yellow to plum, faint where the ground is light
};

struct TextPicture {
  std::vector<std::string> lines;
  std::string font;  // a Pango family, "Noto Sans CJK SC" or "DejaVu Sans"
  int pixels = 16;   // font size in pixels
  Ground ground = Ground::light;
  int width = 1280;
};

// A PNG of the lines, top to bottom with 1.8 × the size between baselines.
std::string text_png(const TextPicture& picture);

struct QrPlacement {
  std::string payload;
  int x = 0, y = 0, size = 200;  // the code's square in the picture
};

// A white PNG of `width` × `height` with the codes drawn where they are placed.
std::string qr_png(int width, int height, const std::vector<QrPlacement>& codes);

// A white PNG of `width` × `height` at one bit a pixel: quick to make and a
// few kilobytes at any size, large only once decoded.
std::string white_png(int width, int height);

// A PNG whose header promises `width` × `height` pixels while it carries the
// rows of a tiny picture: a decompression bomb, a few hundred bytes.
std::string oversized_png(int width, int height);

}  // namespace quilo::test
