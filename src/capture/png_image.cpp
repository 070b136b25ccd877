// SPDX-License-Identifier: MIT
#include "capture/png_image.h"

#include <png.h>

#include <cstring>
#include <memory>

namespace quilo {

namespace {

// This deleter lets the unique_ptr release libpng's read state on every return after the header
// was read.
struct ImageFree {
  void operator()(png_image* image) const { png_image_free(image); }
};

// Starts reading `bytes`: the header only, so that a size we do not take is
// refused before a pixel is decoded. The caller owns the returned image's resources.
Result<std::unique_ptr<png_image, ImageFree>> begin_read(std::string_view bytes, png_image& image) {
  // Bytes without the PNG signature are refused before libpng is called.
  if (!bytes.starts_with(png_signature)) return fail("invalid_image", "no PNG signature");
  // The simplified libpng API requires a zeroed struct with its version set.
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) {
    // The message is copied into a string before png_image_free runs.
    std::string why = image.message;
    png_image_free(&image);
    return fail("invalid_image", why);
  }
  // The owner holds the caller's stack struct. It releases the read state on the failure returns
  // below, or later in the caller.
  std::unique_ptr<png_image, ImageFree> owner(&image);
  if (image.width == 0 || image.height == 0) return fail("invalid_image", "empty image");
  // The product is computed in 64 bits, so even 65535 × 65535 cannot wrap before the limit is
  // compared.
  if (std::uint64_t(image.width) * image.height > largest_png_pixels) return fail("invalid_image", "too many pixels");
  return owner;
}

}  // namespace

Result<Size> check_png(std::string_view bytes) {
  png_image image;
  // Only the header is needed here. The returned owner is dropped at once, but width and height
  // stay in `image`.
  TRY(begin_read(bytes, image));
  return Size{double(image.width), double(image.height)};
}

Result<RgbaImage> decode_png(std::string_view bytes) {
  png_image image;
  auto owner = TRY(begin_read(bytes, image));
  // RGBA is requested, so PNG_IMAGE_SIZE gives width × height × 4 bytes. A row stride of 0 means
  // the rows are packed.
  image.format = PNG_FORMAT_RGBA;
  RgbaImage decoded{static_cast<int>(image.width), static_cast<int>(image.height), {}};
  decoded.pixels.resize(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, decoded.pixels.data(), 0, nullptr)) {
    return fail("invalid_image", image.message);
  }
  return decoded;
}

Result<std::string> encode_png(const RgbaImage& rgba) {
  png_structp writer = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  if (!writer) return fail("encode_failed", "no PNG writer");
  png_infop info = png_create_info_struct(writer);
  std::string out;
  // libpng reports failures by longjmp; nothing with a destructor is
  // created between here and the end of the writing below.
  if (!info || setjmp(png_jmpbuf(writer))) {
    png_destroy_write_struct(&writer, &info);
    return fail("encode_failed", "libpng failed");
  }
  png_set_write_fn(
      writer, &out,
      [](png_structp p, png_bytep data, png_size_t size) {
        // Each block libpng writes is appended to `out`, which it reaches through the io pointer.
        static_cast<std::string*>(png_get_io_ptr(p))->append(reinterpret_cast<const char*>(data), size);
      },
      nullptr);
  png_set_IHDR(writer, info, rgba.width, rgba.height, 8, PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  // Compression level 1 and the SUB filter favour speed over file size.
  png_set_compression_level(writer, 1);
  png_set_filter(writer, 0, PNG_FILTER_SUB);
  png_write_info(writer, info);
  for (int y = 0; y < rgba.height; ++y) {
    // Each row is width × 4 packed bytes. The size_t cast keeps the offset from overflowing int on
    // large images.
    png_write_row(writer, const_cast<png_bytep>(rgba.pixels.data() + static_cast<size_t>(y) * rgba.width * 4));
  }
  png_write_end(writer, nullptr);
  // The writer and info structs are destroyed on success as well as on failure.
  png_destroy_write_struct(&writer, &info);
  return out;
}

}  // namespace quilo
