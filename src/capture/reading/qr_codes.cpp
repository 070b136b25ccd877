// SPDX-License-Identifier: MIT
#include "capture/reading/qr_codes.h"

// Payloads as UTF-8 text, the form this version of the library is moving to.
#define ZX_USE_UTF8 1
#include <ZXing/ReadBarcode.h>

#include <algorithm>

namespace quilo {

namespace {

NormalBox normal_box(const ZXing::Position& position, int width, int height) {
  // Extremes start inverted, so the first corner sets every edge.
  int left = width, top = height, right = 0, bottom = 0;
  for (const ZXing::PointI& corner : position) {
    left = std::min(left, corner.x);
    top = std::min(top, corner.y);
    right = std::max(right, corner.x);
    bottom = std::max(bottom, corner.y);
  }
  // Corners spanning x 100–300 in a 1000-pixel-wide image give x 0.1 and w 0.2.
  return {double(left) / width, double(top) / height, double(right - left) / width, double(bottom - top) / height};
}

}  // namespace

std::vector<QrCode> in_reading_order(std::vector<QrCode> codes) {
  std::erase_if(codes, [](const QrCode& code) { return code.text.empty(); });
  // Exact edges are compared, so two codes side by side whose tops differ slightly are ordered by
  // top; the stable sort keeps the reader's order on full ties.
  std::ranges::stable_sort(codes, [](const QrCode& a, const QrCode& b) {
    return a.box.y != b.box.y ? a.box.y < b.box.y : a.box.x < b.box.x;
  });
  return codes;
}

Result<std::vector<QrCode>> read_qr_codes(const RgbaImage& image) {
  // RGBX reads four bytes per pixel and ignores the fourth, which matches RgbaImage's layout with
  // alpha unused.
  ZXing::ImageView view(image.pixels.data(), image.width, image.height, ZXing::ImageFormat::RGBX);
  ZXing::DecodeHints hints;
  hints.setFormats(ZXing::BarcodeFormat::QRCode);
  hints.setTryHarder(true);
  std::vector<QrCode> codes;
  // The library reports some malformed symbols by throwing.
  try {
    for (const ZXing::Result& found : ZXing::ReadBarcodes(view, hints)) {
      // Results the library marks invalid are skipped.
      if (!found.isValid()) continue;
      codes.push_back({found.text(), normal_box(found.position(), image.width, image.height)});
    }
  } catch (const std::exception& error) {
    // A throw discards any codes found before it.
    return fail("extract_failed", error.what());
  }
  return in_reading_order(std::move(codes));
}

Json qr_codes_json(const std::vector<QrCode>& codes) {
  Json list = Json::array();
  // Bounds use the same {"x", "y", "w", "h"} form as recognised text.
  for (const QrCode& code : codes) list.push_back(Json{{"text", code.text}, {"bounds", box_json(code.box)}});
  return list;
}

}  // namespace quilo
