// SPDX-License-Identifier: MIT
// Which rectangle the overlay proposes for the pointer while the user has not
// fixed a selection yet.
#pragma once

#include <span>

#include "capture/screen_geometry.h"

namespace quilo {

// The front-most of `windows` (front to back, global coordinates) that holds
// `pointer` and, clipped to `screen`, is at least 4 × 4; the whole screen
// when none is; empty when the pointer is on another screen. Global
// coordinates, like the arguments.
Rect proposed_selection(std::span<const Rect> windows, Rect screen, Point pointer);

}  // namespace quilo
