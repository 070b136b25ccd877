// SPDX-License-Identifier: MIT
// How a press, a drag and a release change the overlay's selection. View
// coordinates of one screen (top-left origin, y down).
#pragma once

#include "capture/screen_geometry.h"

namespace quilo {

// Grabbed edges, as bits.
enum Edge : int { edge_left = 1, edge_right = 2, edge_bottom = 4, edge_top = 8 };

enum class DragKind { none, new_rectangle, move, resize };

// The edges of `selection` a press at `p` takes hold of: within 7 pixels
// outside or inside the selection, the nearer of top/bottom when it is at
// most min(7, height / 3) away, and likewise left/right with the width.
int grabbed_edges(Rect selection, Point p);

// What a press at `p` on a fixed `selection` starts.
DragKind drag_for_press(Rect selection, Point p);

// Less than 4 pixels of movement (Euclidean) from `start`: still a click.
bool is_click(Point start, Point now);

// The selection after the pointer moved from `start` to `now` in a drag of
// `kind` that began with `initial` and `edges` grabbed, kept inside `view`.
// Resizing never brings two opposite edges closer than 4 pixels.
Rect dragged_selection(DragKind kind, Rect initial, int edges, Point start, Point now, Size view);

// What a release keeps of `selection`: nothing when it is narrower or lower
// than 4 pixels.
Rect settled_selection(Rect selection);

enum class SelectionCursor { crosshair, move, resize_horizontal, resize_vertical };

// The pointer's shape at `p`: resize cursors over 14-pixel bands centred on
// each edge of a fixed selection, a hand over it, a crosshair elsewhere.
SelectionCursor cursor_at(Rect selection, Point p);

}  // namespace quilo
