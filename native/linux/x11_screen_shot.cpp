// SPDX-License-Identifier: MIT
#include "x11_screen_shot.h"

#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <gdk/gdkx.h>
#include <sys/ipc.h>
#include <sys/shm.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "x11_error_trap.h"

namespace quilo::native {

namespace {

struct ImageDestroy {
  void operator()(XImage* image) const { XDestroyImage(image); }
};
using ImagePtr = std::unique_ptr<XImage, ImageDestroy>;

// Only 32-bit pixels qualify, with red, green and blue under masks 0xff0000, 0xff00 and 0xff,
// least significant byte first. surface_from relies on this to copy whole rows with memcpy and no
// per-pixel conversion.
bool is_plain_true_colour(const XImage& image) {
  return image.bits_per_pixel == 32 && image.red_mask == 0xff0000 && image.green_mask == 0xff00 &&
         image.blue_mask == 0xff && image.byte_order == LSBFirst;
}

// Copies `image` into a cairo surface of its own: the X image (and a shared
// segment) can then go at once.
cairo_surface_t* surface_from(const XImage& image) {
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, image.width, image.height);
  // A failed create still returns an error surface that must be destroyed; the caller gets null
  // instead.
  if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(surface);
    return nullptr;
  }
  // Cairo requires a flush before writing its pixel data directly, and mark_dirty after.
  cairo_surface_flush(surface);
  unsigned char* rows = cairo_image_surface_get_data(surface);
  int stride = cairo_image_surface_get_stride(surface);
  for (int y = 0; y < image.height; ++y) {
    // The X row length and the cairo stride can differ, so rows are copied one at a time. Example:
    // width 1920 copies 7680 bytes per row.
    std::memcpy(rows + y * stride, image.data + y * image.bytes_per_line, image.width * 4);
  }
  cairo_surface_mark_dirty(surface);
  return surface;
}

// The root window through a shared memory segment: one copy less, and the
// server writes straight into our memory.
cairo_surface_t* take_shared(GdkDisplay* gdk_display, Window root, const XWindowAttributes& root_attributes) {
  Display* display = GDK_DISPLAY_XDISPLAY(gdk_display);
  // Null here sends take on to the plain XGetImage path.
  if (!XShmQueryExtension(display)) return nullptr;
  XShmSegmentInfo segment{};
  // With null data only the image header is made; its pixel memory is attached below from the
  // shared segment.
  ImagePtr image(XShmCreateImage(display, root_attributes.visual, root_attributes.depth, ZPixmap, nullptr, &segment,
                                 root_attributes.width, root_attributes.height));
  if (!image) return nullptr;
  // The segment holds exactly one image, bytes_per_line times height bytes, and only this user may
  // use it.
  segment.shmid = shmget(IPC_PRIVATE, image->bytes_per_line * image->height, IPC_CREAT | 0600);
  if (segment.shmid < 0) return nullptr;
  segment.shmaddr = image->data = static_cast<char*>(shmat(segment.shmid, nullptr, 0));
  // Marked for removal at once: the segment goes when both sides detach, even if we crash.
  shmctl(segment.shmid, IPC_RMID, nullptr);
  // shmat reports failure as (void*)-1. Clearing image->data keeps XDestroyImage from freeing that
  // value.
  if (segment.shmaddr == reinterpret_cast<char*>(-1)) {
    image->data = nullptr;
    return nullptr;
  }
  segment.readOnly = False;
  cairo_surface_t* surface = nullptr;
  // A server that cannot reach the segment says so only in an error, after
  // XShmAttach has returned.
  X11ErrorTrap trap(gdk_display);
  // Each failed() waits for the server's replies, so an attach or get error shows up here. A
  // picture in any other pixel format is dropped, and the caller falls back.
  if (XShmAttach(display, &segment) && !trap.failed()) {
    if (XShmGetImage(display, root, image.get(), 0, 0, AllPlanes) && !trap.failed() && is_plain_true_colour(*image)) {
      surface = surface_from(*image);
    }
    XShmDetach(display, &segment);
    // XSync waits until the server has handled the detach before this side detaches too.
    XSync(display, False);
  }
  // Reached on every path after a successful shmat, so our mapping never outlives this call.
  shmdt(segment.shmaddr);
  image->data = nullptr;  // not XDestroyImage's to free
  return surface;
}

cairo_surface_t* take_plain(Display* display, Window root, const XWindowAttributes& root_attributes) {
  // XGetImage allocates its own pixel memory, which ImagePtr frees once surface_from has copied
  // it.
  ImagePtr image(XGetImage(display, root, 0, 0, root_attributes.width, root_attributes.height, AllPlanes, ZPixmap));
  if (!image || !is_plain_true_colour(*image)) return nullptr;
  return surface_from(*image);
}

}  // namespace

Result<ScreenShot> ScreenShot::take(GdkDisplay* gdk_display) {
  Display* display = GDK_DISPLAY_XDISPLAY(gdk_display);
  Window root = DefaultRootWindow(display);
  XWindowAttributes attributes{};
  if (!XGetWindowAttributes(display, root, &attributes)) return fail("capture_failed", "no root window");
  // take_shared returns null for every failure (no extension, no segment, a segment the server
  // cannot reach, another pixel format), and each of these falls back to the plain request.
  cairo_surface_t* surface = take_shared(gdk_display, root, attributes);
  if (!surface) {
    X11ErrorTrap trap(gdk_display);
    surface = take_plain(display, root, attributes);
    // A trapped error discards even a surface that came back, so only a request the server
    // accepted yields a picture.
    if (trap.failed() && surface) {
      cairo_surface_destroy(surface);
      surface = nullptr;
    }
  }
  if (!surface) return fail("capture_failed", "the X server gave no picture of the screen");
  // The shot takes ownership of the surface; copies of the shot share it through the shared_ptr.
  return ScreenShot(surface);
}

Size ScreenShot::size() const {
  return {static_cast<double>(cairo_image_surface_get_width(surface())),
          static_cast<double>(cairo_image_surface_get_height(surface()))};
}

Colour ScreenShot::colour_under(Point p) const {
  Pixel pixel = pixel_under(p, size());
  const unsigned char* row = cairo_image_surface_get_data(surface()) + pixel.y * cairo_image_surface_get_stride(surface());
  std::uint32_t value;
  // Each RGB24 pixel is one 32-bit word with red in bits 16–23, green in 8–15, blue in 0–7 and the
  // top byte unused. Example: 0x00ff8000 gives red 255, green 128, blue 0.
  std::memcpy(&value, row + pixel.x * 4, 4);
  return {static_cast<std::uint8_t>(value >> 16), static_cast<std::uint8_t>(value >> 8),
          static_cast<std::uint8_t>(value)};
}

RgbaImage ScreenShot::cut(Rect area) const {
  PixelArea inside = pixel_area(area, size());
  int left = inside.x;
  int top = inside.y;
  RgbaImage image{inside.width, inside.height, {}};
  // Converting to size_t before multiplying keeps width times height times 4 from overflowing int
  // on large areas.
  image.pixels.resize(static_cast<std::size_t>(image.width) * image.height * 4);
  const unsigned char* data = cairo_image_surface_get_data(surface());
  int stride = cairo_image_surface_get_stride(surface());
  std::uint8_t* out = image.pixels.data();
  for (int y = 0; y < image.height; ++y) {
    // Each row is read from the area's left edge at its own stride offset, while output rows are
    // packed tightly, four bytes per pixel.
    const unsigned char* in = data + (top + y) * stride + left * 4;
    for (int x = 0; x < image.width; ++x, in += 4, out += 4) {
      std::uint32_t value;
      std::memcpy(&value, in, 4);
      out[0] = static_cast<std::uint8_t>(value >> 16);
      out[1] = static_cast<std::uint8_t>(value >> 8);
      out[2] = static_cast<std::uint8_t>(value);
      // RGB24 has no alpha, so every pixel is made fully opaque.
      out[3] = 0xff;
    }
  }
  return image;
}

}  // namespace quilo::native
