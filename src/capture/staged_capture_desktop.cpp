// SPDX-License-Identifier: MIT
#include "capture/capture_desktop.h"

namespace quilo {

// Wraps both strings into a PickedRegion and hands them to the other overload.
void StagedCaptureDesktop::stage(std::string png, std::string entry) {
  stage(PickedRegion{.png = std::move(png), .entry = std::move(entry)});
}

// Calls `done` before returning: with the staged region, or with "capture_failed" when nothing was
// staged.
void StagedCaptureDesktop::pick_region(RegionDone done) {
  if (!staged_) return done(fail("capture_failed", "no screen"));
  done(*staged_);
}

}  // namespace quilo
