// SPDX-License-Identifier: MIT
#include "capture/held_capture.h"

#include <algorithm>
#include <array>

#include "core/uuid.h"

namespace quilo {

bool is_capture_entry(std::string_view entry) {
  // This is a plain membership test. Any string not listed, the empty one included, is no capture
  // entry.
  static constexpr std::array<std::string_view, 22> entries{
      "rect", "ellipse", "line", "arrow", "pen",  "text",   "tag",    "mosaic", "highlight", "watermark", "pin",
      "translate", "overlay", "review", "qr", "scroll", "select", "cover", "crop", "copy", "save_png", "finish"};
  return std::ranges::find(entries, entry) != entries.end();
}

bool dims_around_editor(std::string_view entry) {
  static constexpr std::array<std::string_view, 5> without_editor{"copy", "finish", "pin", "save_png", "scroll"};
  // This is a deny list: every entry not named here, unknown ones included, dims the screens.
  return std::ranges::find(without_editor, entry) == without_editor.end();
}

Result<std::string> HeldCapture::hold(std::string png, std::string entry) {
  // The UUID is made before the lock is taken. On failure TRY returns early, and held_ is left as
  // it was.
  Uuid uuid = TRY(new_uuid());
  // Each hold wraps the bytes in a new shared object, so still_holds can tell a new capture from
  // an old one even under the same id.
  HeldImage image{uuid.upper_text(), std::make_shared<const std::string>(std::move(png)), std::move(entry)};
  std::lock_guard lock(mutex_);
  held_ = std::move(image);
  return held_->id;
}

bool HeldCapture::replace(std::string_view id, std::string png) {
  std::lock_guard lock(mutex_);
  if (!held_ || held_->id != id) return false;
  // A new pointer replaces the old one. Readers still holding the old pointer then get false from
  // still_holds although the id is unchanged.
  held_->png = std::make_shared<const std::string>(std::move(png));
  return true;
}

std::optional<HeldImage> HeldCapture::find(std::string_view id) const {
  std::lock_guard lock(mutex_);
  if (!held_ || held_->id != id) return std::nullopt;
  // The copy shares the PNG pointer, so the caller's bytes stay alive after a later release or
  // replace.
  return held_;
}

bool HeldCapture::still_holds(const CapturePng& png) const {
  std::lock_guard lock(mutex_);
  // This compares pointer identity, not bytes. Two equal PNGs held one after the other do not
  // match.
  return held_ && held_->png == png;
}

bool HeldCapture::release(std::string_view id) {
  std::lock_guard lock(mutex_);
  if (!held_ || held_->id != id) return false;
  held_.reset();
  return true;
}

void HeldCapture::clear() {
  std::lock_guard lock(mutex_);
  held_.reset();
}

}  // namespace quilo
