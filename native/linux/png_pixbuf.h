// SPDX-License-Identifier: MIT
// PNG bytes as a GdkPixbuf.
#pragma once

#include <gdk-pixbuf/gdk-pixbuf.h>

#include <string_view>

#include "gobject_ptr.h"

namespace quilo::native {

// The picture, or null when the bytes are not a whole PNG.
GObjectPtr<GdkPixbuf> decode_png(std::string_view png);

}  // namespace quilo::native
