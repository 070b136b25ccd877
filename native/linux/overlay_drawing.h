// SPDX-License-Identifier: MIT
// How one monitor's part of the region overlay looks, drawn with cairo over
// the frozen shot: the dim, the selection with its handles and size badge,
// and the magnifier; and how it looks once it is a backdrop
// around the editor.
#pragma once

#include <cairo.h>

#include "capture/overlay/capture_mode.h"
#include "capture/overlay/colour_description.h"
#include "capture/screen_geometry.h"

namespace quilo::native {

struct OverlayScene {
  cairo_surface_t* shot = nullptr;  // the whole screen
  Rect screen;                      // this monitor, in the shot's coordinates
  CaptureMode mode = CaptureMode::select;
  Rect selection;                   // view coordinates; empty for none
  bool fixed = false;               // the user fixed the selection and no drag runs
  bool magnifier = false;
  Point pointer;                    // view coordinates, for the magnifier
  Colour colour;                    // the pixel under the pointer
  bool rgb = false;                 // colour shown as rgb()
};

void draw_overlay(cairo_t* cr, const OverlayScene& scene);

// A backdrop of the monitor `screen` (in the shot's coordinates): dimmed
// but for `hole` (view coordinates; empty for none), over `shot`, or over
// whatever lies beneath when `shot` is null (a compositor shows it).
void draw_backdrop(cairo_t* cr, cairo_surface_t* shot, Rect screen, Rect hole);

}  // namespace quilo::native
