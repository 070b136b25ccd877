// SPDX-License-Identifier: MIT
#include "png_pixbuf.h"

namespace quilo::native {

GObjectPtr<GdkPixbuf> decode_png(std::string_view png) {
  GObjectPtr<GdkPixbufLoader> loader = adopt(gdk_pixbuf_loader_new_with_type("png", nullptr));
  if (!loader) return nullptr;
  bool written = gdk_pixbuf_loader_write(loader.get(), reinterpret_cast<const guchar*>(png.data()), png.size(), nullptr);
  // Closed in every case, so that the loader never warns about an unfinished image.
  bool closed = gdk_pixbuf_loader_close(loader.get(), nullptr);
  GdkPixbuf* pixbuf = written && closed ? gdk_pixbuf_loader_get_pixbuf(loader.get()) : nullptr;
  return pixbuf ? retain(pixbuf) : nullptr;
}

}  // namespace quilo::native
