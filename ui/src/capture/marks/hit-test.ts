// SPDX-License-Identifier: MIT
// Which mark the selection tool picks under the pointer: the topmost one that
// contains it, with a tolerance so that thin strokes can be caught.
import { isStroke, unreachable, type Mark, type Point, type StrokeMark } from "./mark";
import type { TextMeasurer } from "./canvas";
import { markBounds } from "./bounds";
import {
  distance,
  distanceToEllipseOutline,
  distanceToPolyline,
  distanceToRectOutline,
  insideEllipse,
  insideRoundedRect,
} from "./distance";
import { brushRadius, isBrush, maskBox, roundedRadius } from "./mosaic";
import { contains, rectOfEnds } from "./rect";
import { arrowHeads, strokeWidth } from "./stroke";

/** The last mark in `marks` under `point`, or null; `tolerance` is in image pixels. */
export function hitTest(measurer: TextMeasurer, marks: readonly Mark[], point: Point, tolerance: number): Mark | null {
  for (let i = marks.length - 1; i >= 0; i--) {
    const mark = marks[i];
    if (mark && containsPoint(measurer, mark, point, tolerance)) return mark;
  }
  return null;
}

function containsPoint(measurer: TextMeasurer, mark: Mark, point: Point, tolerance: number): boolean {
  if (isStroke(mark)) return distanceToPath(mark, point) <= strokeWidth(mark) / 2 + tolerance;
  switch (mark.kind) {
    // Tiled over the whole image, it would shadow every mark beneath it.
    case "watermark":
      return false;
    case "mosaic":
      if (isBrush(mark)) {
        const reach = brushRadius(mark) + tolerance;
        const first = mark.points[0];
        return (first !== undefined && distance(first, point) <= reach) || distanceToPolyline(point, mark.points) <= reach;
      }
      if (mark.maskAreaShape === "ellipse") return insideEllipse(point, maskBox(mark));
      if (mark.maskAreaShape === "rounded") return insideRoundedRect(point, maskBox(mark), roundedRadius(maskBox(mark)));
      return contains(markBounds(measurer, mark), point);
    case "text":
    case "tag":
    case "cover":
      return contains(markBounds(measurer, mark), point);
    default:
      return unreachable(mark);
  }
}

function distanceToPath(mark: StrokeMark, point: Point): number {
  if (mark.kind === "rect") return distanceToRectOutline(point, rectOfEnds(mark.points));
  if (mark.kind === "ellipse") return distanceToEllipseOutline(point, rectOfEnds(mark.points));
  const heads = mark.kind === "arrow" ? arrowHeads(mark.points, mark.width) : [];
  return Math.min(distanceToPolyline(point, mark.points), ...heads.map((head) => distanceToPolyline(point, head)));
}
