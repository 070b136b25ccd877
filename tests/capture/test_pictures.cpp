// SPDX-License-Identifier: MIT
#include "capture/test_pictures.h"

#define ZX_USE_UTF8 1
#include <ZXing/BitMatrix.h>
#include <ZXing/CharacterSet.h>
#include <ZXing/MultiFormatWriter.h>
#include <cairo.h>
#include <pango/pangocairo.h>
#include <zlib.h>

#include <cstdint>

#include "capture/png_image.h"

namespace quilo::test {

namespace {

// Cairo hands the encoded PNG over piece by piece. `closure` is the string passed to
// cairo_surface_write_to_png_stream, and each piece is appended to it.
cairo_status_t append_png(void* closure, const unsigned char* data, unsigned int length) {
  static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
  return CAIRO_STATUS_SUCCESS;
}

// PNG stores integers most significant byte first: 258 is written as 00 00 01 02.
void append_big_endian(std::string& out, std::uint32_t value) {
  for (int shift = 24; shift >= 0; shift -= 8) out += static_cast<char>(value >> shift);
}

// The length counts only the data, while the CRC-32 (zlib's, started from 0) covers the type and
// the data but not the length.
void append_chunk(std::string& png, std::string_view type, std::string_view data) {
  append_big_endian(png, static_cast<std::uint32_t>(data.size()));
  std::string body = std::string(type) + std::string(data);
  png += body;
  append_big_endian(png, static_cast<std::uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(body.data()), body.size())));
}

// A one-bit grey PNG whose header says `width` × `height` and whose data are
// `rows` white rows of `width` pixels.
std::string white_rows_png(int width, int height, int rows) {
  std::string header;
  append_big_endian(header, static_cast<std::uint32_t>(width));
  append_big_endian(header, static_cast<std::uint32_t>(height));
  header += std::string("\x01\x00\x00\x00\x00", 5);  // one bit, grey, deflate, no filter, no interlace
  // For example, a width of 10 needs (10 + 7) / 8 = 2 bytes of bits, plus the filter byte, so each
  // row takes 3 bytes.
  std::size_t row_bytes = 1 + (static_cast<std::size_t>(width) + 7) / 8;  // the filter byte, then the bits
  std::string raw;
  raw.reserve(row_bytes * rows);
  // Filter type 0 leaves each row as it is, and every bit set means white at one bit of grey. The
  // padding bits at the end of a row are set too, and decoders ignore them.
  for (int row = 0; row < rows; ++row) raw += '\0' + std::string(row_bytes - 1, '\xff');
  // compressBound sizes the buffer for the worst case. compress2 then writes the real size into
  // packed_size, and resize trims the buffer to it.
  std::string packed(compressBound(raw.size()), '\0');
  uLongf packed_size = packed.size();
  compress2(reinterpret_cast<Bytef*>(packed.data()), &packed_size, reinterpret_cast<const Bytef*>(raw.data()),
            raw.size(), Z_BEST_COMPRESSION);
  packed.resize(packed_size);
  // The eight-byte PNG signature, which precedes the chunks.
  std::string png = "\x89PNG\r\n\x1a\n";
  append_chunk(png, "IHDR", header);
  append_chunk(png, "IDAT", packed);
  append_chunk(png, "IEND", "");
  return png;
}

}  // namespace

std::string white_png(int width, int height) { return white_rows_png(width, height, height); }

// Only the first row is written while the header promises `height` rows.
std::string oversized_png(int width, int height) { return white_rows_png(width, height, 1); }

std::string text_png(const TextPicture& picture) {
  // The integer arithmetic gives a pitch of 25 at 14 px, 30 at 17 px and 36 at 20 px. Two lines at
  // 20 px make a picture 2 × 36 + 40 = 112 pixels tall.
  int pitch = picture.pixels * 18 / 10;
  int height = pitch * static_cast<int>(picture.lines.size()) + picture.pixels * 2;
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, picture.width, height);
  cairo_t* cr = cairo_create(surface);
  double ink = 1.0;
  switch (picture.ground) {
    case Ground::light:
      cairo_set_source_rgb(cr, 1.0, 1.0, 1.0);
      ink = 0.1;
      break;
    case Ground::dark:
      cairo_set_source_rgb(cr, 0.13, 0.13, 0.13);
      ink = 0.92;
      break;
    // The gradient runs diagonally from the top-left to the bottom-right corner, and the ink stays
    // at 1.0, white.
    case Ground::gradient: {
      cairo_pattern_t* gradient = cairo_pattern_create_linear(0, 0, picture.width, height);
      cairo_pattern_add_color_stop_rgb(gradient, 0, 0.95, 0.85, 0.4);
      cairo_pattern_add_color_stop_rgb(gradient, 1, 0.6, 0.2, 0.5);
      cairo_set_source(cr, gradient);
      // The context keeps its own reference to the pattern, so the local reference can be dropped
      // here.
      cairo_pattern_destroy(gradient);
      break;
    }
  }
  // The ground is painted before the ink colour replaces the source.
  cairo_paint(cr);
  cairo_set_source_rgb(cr, ink, ink, ink);
  PangoLayout* layout = pango_cairo_create_layout(cr);
  PangoFontDescription* font = pango_font_description_from_string(picture.font.c_str());
  pango_font_description_set_absolute_size(font, picture.pixels * PANGO_SCALE);
  pango_layout_set_font_description(layout, font);
  for (size_t i = 0; i < picture.lines.size(); ++i) {
    pango_layout_set_text(layout, picture.lines[i].c_str(), -1);
    // The layout's top-left corner is placed at the current point, so each line starts 20 px from
    // the left and one pitch below the line before it.
    cairo_move_to(cr, 20, picture.pixels + static_cast<double>(i) * pitch);
    pango_cairo_show_layout(cr, layout);
  }
  pango_font_description_free(font);
  g_object_unref(layout);
  cairo_destroy(cr);
  std::string png;
  cairo_surface_write_to_png_stream(surface, append_png, &png);
  cairo_surface_destroy(surface);
  return png;
}

std::string qr_png(int width, int height, const std::vector<QrPlacement>& codes) {
  // Every byte is 255, so the picture starts out opaque white.
  RgbaImage image{width, height, std::vector<std::uint8_t>(static_cast<size_t>(width) * height * 4, 255)};
  for (const QrPlacement& code : codes) {
    ZXing::BitMatrix matrix =
        ZXing::MultiFormatWriter(ZXing::BarcodeFormat::QRCode)
            .setEncoding(ZXing::CharacterSet::UTF8)
            .setMargin(2)
            .encode(code.payload, code.size, code.size);
    for (int y = 0; y < matrix.height(); ++y) {
      for (int x = 0; x < matrix.width(); ++x) {
        // Only set modules are painted. Clear ones, including the two-module margin, keep the
        // white beneath them.
        if (!matrix.get(x, y)) continue;
        // The pixel at (code.x + x, code.y + y), each pixel taking four bytes, RGBA.
        std::uint8_t* pixel = &image.pixels[(static_cast<size_t>(code.y + y) * width + code.x + x) * 4];
        pixel[0] = pixel[1] = pixel[2] = 0;
      }
    }
  }
  return encode_png(image).value();
}

}  // namespace quilo::test
