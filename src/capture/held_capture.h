// SPDX-License-Identifier: MIT
// The one capture the program holds at a time: a PNG under an upper-case
// UUID, with the entry (the action it was made for). Safe from any thread.
#pragma once

#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "core/result.h"

namespace quilo {

// The PNG bytes; shared so that a reader can later ask whether the very same
// image (not merely the same id) is still held.
using CapturePng = std::shared_ptr<const std::string>;

struct HeldImage {
  std::string id;
  CapturePng png;
  std::string entry;
};

// Whether `entry` names an action a capture can be made for: a toolbar
// button ("rect" … "save_png") or "finish".
bool is_capture_entry(std::string_view entry);
// Whether a capture made for `entry` leaves the screens dimmed around the
// editor: every entry but the exports that need no editor ("copy",
// "finish", "pin", "save_png") and "scroll", which shows its own preview.
bool dims_around_editor(std::string_view entry);

class HeldCapture {
 public:
  // Holds `png` under a fresh upper-case UUID, replacing the earlier capture;
  // the new id, or "random_failed" (nothing replaced then).
  Result<std::string> hold(std::string png, std::string entry);
  // Puts `png` in place of the held image keeping its id and entry; false
  // (nothing changed) when `id` is not the held image.
  bool replace(std::string_view id, std::string png);
  // The held image when `id` names it; nullopt otherwise (a NUL in the id
  // never matches).
  std::optional<HeldImage> find(std::string_view id) const;
  // Whether `png` is still the held image object.
  bool still_holds(const CapturePng& png) const;
  // Forgets the image when `id` names it, and says whether it did; any
  // other id is ignored.
  bool release(std::string_view id);
  // Forgets whatever is held.
  void clear();

 private:
  mutable std::mutex mutex_;
  std::optional<HeldImage> held_;  // guarded by mutex_
};

}  // namespace quilo
