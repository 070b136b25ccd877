// SPDX-License-Identifier: MIT
// The stroked kinds: rectangles, ellipses, lines, arrows, pen and highlighter
// strokes, and the path each is stroked along.
import type { Point, StrokeMark } from "./mark";
import type { Context2D } from "./canvas";
import { distance } from "./distance";
import { rectOfEnds } from "./rect";

export const HIGHLIGHT_ALPHA = 0.38;
const ARROW_HEAD_ANGLE = 0.48;

/** The line width a mark is stroked with: the highlighter is always broad. */
export function strokeWidth(mark: StrokeMark): number {
  return mark.kind === "highlight" ? Math.max(8, 4 * mark.width) : mark.width;
}

/** The two head strokes of an arrow, from its last point back along the line at ±0.48 radians. */
export function arrowHeads(points: readonly Point[], width: number): [Point, Point][] {
  const first = points[0];
  const last = points[points.length - 1];
  if (!first || !last) return [];
  const back = Math.atan2(first.y - last.y, first.x - last.x);
  const length = Math.min(0.6 * distance(first, last), Math.max(12, 4 * width));
  return [back - ARROW_HEAD_ANGLE, back + ARROW_HEAD_ANGLE].map((angle) => [
    last,
    { x: last.x + length * Math.cos(angle), y: last.y + length * Math.sin(angle) },
  ]);
}

export function drawStroke(context: Context2D, mark: StrokeMark): void {
  context.lineWidth = strokeWidth(mark);
  if (mark.kind === "highlight") context.globalAlpha = HIGHLIGHT_ALPHA;
  context.beginPath();
  if (mark.kind === "rect" || mark.kind === "ellipse") {
    const box = rectOfEnds(mark.points);
    if (mark.kind === "rect") context.rect(box.x, box.y, box.width, box.height);
    else context.ellipse(box.x + box.width / 2, box.y + box.height / 2, box.width / 2, box.height / 2, 0, 0, 2 * Math.PI);
  } else {
    tracePolyline(context, mark.points);
    if (mark.kind === "arrow") for (const head of arrowHeads(mark.points, mark.width)) tracePolyline(context, head);
  }
  context.stroke();
}

export function tracePolyline(context: Context2D, points: readonly Point[]): void {
  points.forEach((point, index) => (index === 0 ? context.moveTo(point.x, point.y) : context.lineTo(point.x, point.y)));
}
