// SPDX-License-Identifier: MIT
#include "overlay_drawing.h"

#include <pango/pangocairo.h>

#include <cmath>
#include <cstdio>
#include <numbers>
#include <string>

#include "capture/overlay/overlay_placement.h"

namespace quilo::native {

namespace {

struct Rgb {
  double red, green, blue;
};
constexpr Rgb accent{0.337, 0.29, 0.878};
constexpr Rgb recording_red{1.0, 0.231, 0.188};
constexpr Rgb ink{0.094, 0.102, 0.125};
// Alpha of the black laid over everything outside the selection.
constexpr double dim = 0.44;

void set_colour(cairo_t* cr, Rgb c, double alpha = 1) { cairo_set_source_rgba(cr, c.red, c.green, c.blue, alpha); }

// Four quarter arcs in clockwise order from the top-right corner; cairo joins each arc's end to
// the next arc's start with a straight edge.
void rounded_rectangle(cairo_t* cr, Rect r, double radius) {
  cairo_new_sub_path(cr);
  cairo_arc(cr, r.right() - radius, r.y + radius, radius, -std::numbers::pi / 2, 0);
  cairo_arc(cr, r.right() - radius, r.bottom() - radius, radius, 0, std::numbers::pi / 2);
  cairo_arc(cr, r.x + radius, r.bottom() - radius, radius, std::numbers::pi / 2, std::numbers::pi);
  cairo_arc(cr, r.x + radius, r.y + radius, radius, std::numbers::pi, 3 * std::numbers::pi / 2);
  cairo_close_path(cr);
}

// A one-line text in the desktop's sans-serif (digits of equal width when
// `even_digits`), `pixels` high, medium weight.
struct Text {
  PangoLayout* layout;
  Size size;
  Text(cairo_t* cr, std::string_view text, double pixels, bool even_digits) : layout(pango_cairo_create_layout(cr)) {
    // The family is "Monospace" for even digits and "Sans" otherwise; the size is absolute in
    // pixels, scaled by PANGO_SCALE, and is not affected by the font's point size.
    PangoFontDescription* font = pango_font_description_from_string(even_digits ? "Monospace" : "Sans");
    pango_font_description_set_weight(font, PANGO_WEIGHT_MEDIUM);
    pango_font_description_set_absolute_size(font, pixels * PANGO_SCALE);
    pango_layout_set_font_description(layout, font);
    pango_font_description_free(font);
    pango_layout_set_text(layout, text.data(), static_cast<int>(text.size()));
    int width = 0, height = 0;
    pango_layout_get_pixel_size(layout, &width, &height);
    size = {static_cast<double>(width), static_cast<double>(height)};
  }
  // Copying is deleted, so each layout is unreferenced exactly once.
  ~Text() { g_object_unref(layout); }
  Text(const Text&) = delete;
  Text& operator=(const Text&) = delete;
  void show(cairo_t* cr, Point at) const {
    cairo_move_to(cr, at.x, at.y);
    pango_cairo_show_layout(cr, layout);
  }
};

// Eight handles: every corner and edge midpoint, with the centre skipped. For s = {10, 20, 100,
// 50}, xs = 10, 60, 110 and ys = 20, 45, 70, leaving (60, 45) out. Each is an accent dot of radius
// 2.5 with a white 1-unit ring.
void draw_handles(cairo_t* cr, Rect s) {
  double xs[] = {s.x, s.x + s.width / 2, s.right()};
  double ys[] = {s.y, s.y + s.height / 2, s.bottom()};
  cairo_set_line_width(cr, 1);
  for (double x : xs) {
    for (double y : ys) {
      if (x == xs[1] && y == ys[1]) continue;
      cairo_new_path(cr);
      cairo_arc(cr, x, y, 2.5, 0, 2 * std::numbers::pi);
      set_colour(cr, accent);
      cairo_fill_preserve(cr);
      cairo_set_source_rgb(cr, 1, 1, 1);
      cairo_stroke(cr);
    }
  }
}

void draw_size_badge(cairo_t* cr, Rect selection, Size view) {
  char label[64];
  // %.0f rounds to whole points, so 120.4 × 80.6 reads "120 × 81 pt".
  std::snprintf(label, sizeof label, "%.0f × %.0f pt", selection.width, selection.height);
  Text text(cr, label, 11, true);
  Rect badge = size_badge_frame(selection, text.size, view);
  rounded_rectangle(cr, badge, 4);
  cairo_set_source_rgb(cr, 1, 1, 1);
  cairo_fill(cr);
  set_colour(cr, ink);
  // 7 across and 3 down inside the badge give the text its padding.
  text.show(cr, {badge.x + 7, badge.y + 3});
}

void draw_magnifier(cairo_t* cr, const OverlayScene& scene, Size view) {
  Rect panel = magnifier_frame(scene.pointer, scene.rgb, view);
  rounded_rectangle(cr, panel, 6);
  cairo_set_source_rgba(cr, 0.075, 0.075, 0.075, 0.96);
  cairo_fill(cr);

  // Each screen pixel becomes a 5 × 5 block, sharp, centred on the pointer.
  constexpr double side = 65, zoom = 5;
  Rect lens{panel.x + (panel.width - side) / 2, panel.y + 5, side, side};
  Point centre{lens.x + side / 2, lens.y + side / 2};
  cairo_save(cr);
  cairo_rectangle(cr, lens.x, lens.y, lens.width, lens.height);
  cairo_clip(cr);
  // The shot's device scale s: a screen pixel is 1/s of a point.
  double s = 1;
  cairo_surface_get_device_scale(scene.shot, &s, nullptr);
  cairo_translate(cr, centre.x, centre.y);
  cairo_scale(cr, zoom * s, zoom * s);
  // Moves the centre of the shot pixel under the pointer onto the lens centre: the point position
  // is scaled to device pixels, floored to a pixel index, shifted by half a pixel and scaled back.
  // With s = 2 and x = 10.3, floor(20.6) = 20, plus 0.5 gives 20.5, and 20.5 / 2 = 10.25. Combined
  // with the zoom * s scale, one device pixel (1/s point) spans 5 view units.
  cairo_translate(cr, -(std::floor((scene.screen.x + scene.pointer.x) * s) + 0.5) / s,
                  -(std::floor((scene.screen.y + scene.pointer.y) * s) + 0.5) / s);
  cairo_set_source_surface(cr, scene.shot, 0, 0);
  // Nearest-neighbour filtering keeps each magnified pixel a flat, hard-edged block.
  cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_NEAREST);
  cairo_paint(cr);
  cairo_restore(cr);

  // The crosshair is stroked twice, first 2.5 wide in black and then 1 wide in white on top, so it
  // shows on light and dark pixels alike. Its arms run from 4 to 32.5 units out, leaving the
  // centre box clear.
  for (auto [width, grey] : {std::pair{2.5, 0.0}, std::pair{1.0, 1.0}}) {
    cairo_set_line_width(cr, width);
    cairo_set_source_rgb(cr, grey, grey, grey);
    for (int sign : {-1, 1}) {
      cairo_move_to(cr, centre.x + sign * 4, centre.y);
      cairo_line_to(cr, centre.x + sign * 32.5, centre.y);
      cairo_move_to(cr, centre.x, centre.y + sign * 4);
      cairo_line_to(cr, centre.x, centre.y + sign * 32.5);
    }
    cairo_stroke(cr);
  }
  cairo_set_line_width(cr, 1);
  set_colour(cr, accent);
  // Outlines the 5 × 5 block of the pixel whose colour is reported.
  cairo_rectangle(cr, centre.x - 2.5, centre.y - 2.5, 5, 5);
  cairo_stroke(cr);

  // The swatch sits 17 units above the panel's bottom, the colour text beside it and the position
  // text above both.
  double bottom = panel.bottom();
  cairo_set_source_rgb(cr, scene.colour.red / 255.0, scene.colour.green / 255.0, scene.colour.blue / 255.0);
  cairo_rectangle(cr, panel.x + 6, bottom - 17, 10, 10);
  cairo_fill(cr);
  Text colour(cr, describe_colour(scene.colour, scene.rgb), 10, true);
  Text position(cr, describe_position(scene.pointer), 10, true);
  cairo_set_source_rgb(cr, 1, 1, 1);
  colour.show(cr, {panel.x + 20, bottom - 5 - colour.size.height});
  position.show(cr, {panel.x + 6, bottom - 22 - position.size.height});
}

}  // namespace

void draw_backdrop(cairo_t* cr, cairo_surface_t* shot, Rect screen, Rect hole) {
  cairo_save(cr);
  if (shot) {
    cairo_set_source_surface(cr, shot, -screen.x, -screen.y);
  } else {
    cairo_set_source_rgba(cr, 0, 0, 0, 0);
  }
  // SOURCE replaces the surface's pixels, alpha included, rather than blending over them, so the
  // previous frame is gone and without a shot the monitor becomes fully transparent.
  cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
  cairo_paint(cr);
  cairo_restore(cr);

  // Under even-odd, the area covered by both the screen and the hole is left unfilled, so only the
  // part outside the selection is dimmed. Winding is restored afterwards for later fills.
  cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
  cairo_rectangle(cr, 0, 0, screen.width, screen.height);
  if (!hole.empty()) cairo_rectangle(cr, hole.x, hole.y, hole.width, hole.height);
  cairo_set_source_rgba(cr, 0, 0, 0, dim);
  cairo_fill(cr);
  cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
}

void draw_overlay(cairo_t* cr, const OverlayScene& scene) {
  Size view{scene.screen.width, scene.screen.height};
  const Rect& s = scene.selection;
  draw_backdrop(cr, scene.shot, scene.screen, s);

  if (!s.empty()) {
    cairo_set_line_width(cr, 1);
    set_colour(cr, scene.mode == CaptureMode::record ? recording_red : accent);
    // Offsetting by half a unit puts the 1-wide line on pixel centres, and width - 1 keeps it
    // inside the selection.
    cairo_rectangle(cr, s.x + 0.5, s.y + 0.5, s.width - 1, s.height - 1);
    cairo_stroke(cr);
    // Handles appear only once the selection is fixed; during a drag only the outline and the
    // badge are drawn.
    if (scene.fixed) draw_handles(cr, s);
    draw_size_badge(cr, s, view);
  }
  if (scene.magnifier) draw_magnifier(cr, scene, view);
}

}  // namespace quilo::native
