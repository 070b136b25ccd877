// SPDX-License-Identifier: MIT
// QR codes read from a capture (ZXing-cpp), in reading order.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "capture/png_image.h"
#include "capture/reading/text_lines.h"
#include "core/json.h"
#include "core/result.h"

namespace quilo {

struct QrCode {
  std::string text;
  NormalBox box;
};

// Drops codes with an empty payload and orders the rest by top edge, then
// left edge, both ascending.
std::vector<QrCode> in_reading_order(std::vector<QrCode> codes);

// Every QR code in `image`, in reading order; an image without one gives an
// empty list. "extract_failed" when the reader fails.
Result<std::vector<QrCode>> read_qr_codes(const RgbaImage& image);

// [{"text", "bounds": {"x", "y", "w", "h"}}, ...]
Json qr_codes_json(const std::vector<QrCode>& codes);

}  // namespace quilo
