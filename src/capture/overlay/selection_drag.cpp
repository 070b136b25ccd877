// SPDX-License-Identifier: MIT
#include "capture/overlay/selection_drag.h"

#include <algorithm>
#include <cmath>

namespace quilo {

namespace {

// How far from an edge a press still takes hold of it.
constexpr double edge_reach = 7;
// Nothing thinner than this is a selection: it could not be seen or taken hold of.
constexpr double smallest_side = 4;

// Which of two opposite edges at `low` and `high` a press at `v` takes,
// `low_bit` or `high_bit`, or none.
int grabbed_pair(double low, double high, double v, int low_bit, int high_bit) {
  // The reach shrinks on small sides so that the two edges' bands cannot overlap. A 12-wide
  // selection gets a reach of 4, so a press in its middle (6 from each edge) takes neither edge
  // and is left for a move.
  double reach = std::min(edge_reach, (high - low) / 3);
  double to_low = std::abs(v - low);
  double to_high = std::abs(v - high);
  double nearer = std::min(to_low, to_high);
  if (nearer > reach) return 0;
  // A tie goes to the low edge (left or top).
  return to_low <= to_high ? low_bit : high_bit;
}

}  // namespace

int grabbed_edges(Rect selection, Point p) {
  // Outside this box, 7 beyond each side, nothing is grabbed. Without it, a press far above the
  // selection but level with its left edge would take that edge.
  Rect reach{selection.x - edge_reach, selection.y - edge_reach, selection.width + 2 * edge_reach,
             selection.height + 2 * edge_reach};
  if (!reach.contains(p)) return 0;
  // The two pairs are combined, so a corner press gives two bits: for example top-left is
  // edge_left | edge_top = 9.
  return grabbed_pair(selection.x, selection.right(), p.x, edge_left, edge_right) |
         grabbed_pair(selection.y, selection.bottom(), p.y, edge_top, edge_bottom);
}

DragKind drag_for_press(Rect selection, Point p) {
  // Edges are tested first, so a press just inside an edge resizes instead of moving the
  // selection.
  if (grabbed_edges(selection, p) != 0) return DragKind::resize;
  return selection.contains(p) ? DragKind::move : DragKind::new_rectangle;
}

// A move of (2, 3) is 3.6 and still a click; a move of (3, 3) is 4.24 and is a drag.
bool is_click(Point start, Point now) { return std::hypot(now.x - start.x, now.y - start.y) < smallest_side; }

Rect dragged_selection(DragKind kind, Rect initial, int edges, Point start, Point now, Size view) {
  double dx = now.x - start.x;
  double dy = now.y - start.y;
  switch (kind) {
    case DragKind::none:
      return initial;
    case DragKind::new_rectangle: {
      // The rectangle is built from whichever corner is smaller, so dragging up or left works too.
      // It is then clipped to the view.
      Rect spanned{std::min(start.x, now.x), std::min(start.y, now.y), std::abs(dx), std::abs(dy)};
      return intersection(spanned, {0, 0, view.width, view.height});
    }
    case DragKind::move: {
      // The max(0, …) keeps the upper bound from going negative, since std::clamp needs lo ≤ hi. A
      // selection wider than the view is pinned at 0.
      double x = std::clamp(initial.x + dx, 0.0, std::max(0.0, view.width - initial.width));
      double y = std::clamp(initial.y + dy, 0.0, std::max(0.0, view.height - initial.height));
      return {x, y, initial.width, initial.height};
    }
    case DragKind::resize: {
      double left = initial.x, right = initial.right(), top = initial.y, bottom = initial.bottom();
      // Each moving edge stops 4 short of its opposite. With x 100 and width 50, dragging the
      // right edge by −60 gives right = clamp(90, 104, view width) = 104.
      if (edges & edge_left) left = std::clamp(left + dx, 0.0, right - smallest_side);
      if (edges & edge_right) right = std::clamp(right + dx, left + smallest_side, view.width);
      if (edges & edge_top) top = std::clamp(top + dy, 0.0, bottom - smallest_side);
      if (edges & edge_bottom) bottom = std::clamp(bottom + dy, top + smallest_side, view.height);
      return {left, top, right - left, bottom - top};
    }
  }
  // Only reached when `kind` holds a value outside its enumerators.
  return initial;
}

Rect settled_selection(Rect selection) {
  // An empty Rect here means the release leaves no selection.
  if (selection.width < smallest_side || selection.height < smallest_side) return {};
  return selection;
}

SelectionCursor cursor_at(Rect selection, Point p) {
  if (selection.empty()) return SelectionCursor::crosshair;
  constexpr double half_band = 7;
  bool along_height = p.y >= selection.y - half_band && p.y <= selection.bottom() + half_band;
  bool along_width = p.x >= selection.x - half_band && p.x <= selection.right() + half_band;
  auto near = [](double v, double edge) { return std::abs(v - edge) <= half_band; };
  // The horizontal test runs first, so at a corner, where both bands meet, the cursor is
  // horizontal resize.
  if (along_height && (near(p.x, selection.x) || near(p.x, selection.right()))) {
    return SelectionCursor::resize_horizontal;
  }
  if (along_width && (near(p.y, selection.y) || near(p.y, selection.bottom()))) {
    return SelectionCursor::resize_vertical;
  }
  return selection.contains(p) ? SelectionCursor::move : SelectionCursor::crosshair;
}

}  // namespace quilo
