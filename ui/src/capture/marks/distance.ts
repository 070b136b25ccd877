// SPDX-License-Identifier: MIT
// Distances from a point to the outlines marks are stroked along; a stroke of
// width w with round joins covers exactly the points within w/2 of its path.
import type { Point, Rect } from "./mark";

export function distance(a: Point, b: Point): number {
  return Math.hypot(a.x - b.x, a.y - b.y);
}

export function distanceToSegment(point: Point, from: Point, to: Point): number {
  const dx = to.x - from.x;
  const dy = to.y - from.y;
  const lengthSquared = dx * dx + dy * dy;
  const along = lengthSquared === 0 ? 0 : ((point.x - from.x) * dx + (point.y - from.y) * dy) / lengthSquared;
  const t = Math.min(1, Math.max(0, along));
  return distance(point, { x: from.x + t * dx, y: from.y + t * dy });
}

/** To the polyline through `points`; a single point is a path of its own. Infinite for none. */
export function distanceToPolyline(point: Point, points: readonly Point[]): number {
  if (points.length === 1 && points[0]) return distance(point, points[0]);
  let nearest = Infinity;
  for (let i = 1; i < points.length; i++) {
    const from = points[i - 1];
    const to = points[i];
    if (from && to) nearest = Math.min(nearest, distanceToSegment(point, from, to));
  }
  return nearest;
}

export function distanceToRectOutline(point: Point, rect: Rect): number {
  const { x, y, width, height } = rect;
  const corners = [
    { x, y },
    { x: x + width, y },
    { x: x + width, y: y + height },
    { x, y: y + height },
    { x, y },
  ];
  return distanceToPolyline(point, corners);
}

/** Segments enough that the polygon strays from the ellipse by well under a pixel on any screen-sized ellipse. */
const ELLIPSE_SEGMENTS = 256;

/** To the ellipse inscribed in `rect`, measured along a fine polygon of it. */
export function distanceToEllipseOutline(point: Point, rect: Rect): number {
  const rx = rect.width / 2;
  const ry = rect.height / 2;
  const cx = rect.x + rx;
  const cy = rect.y + ry;
  const outline: Point[] = [];
  for (let i = 0; i <= ELLIPSE_SEGMENTS; i++) {
    const angle = (2 * Math.PI * i) / ELLIPSE_SEGMENTS;
    outline.push({ x: cx + rx * Math.cos(angle), y: cy + ry * Math.sin(angle) });
  }
  return distanceToPolyline(point, outline);
}

export function insideEllipse(point: Point, rect: Rect): boolean {
  const rx = rect.width / 2;
  const ry = rect.height / 2;
  if (rx <= 0 || ry <= 0) return false;
  const nx = (point.x - rect.x - rx) / rx;
  const ny = (point.y - rect.y - ry) / ry;
  return nx * nx + ny * ny <= 1;
}

/** Inside a rectangle whose corners are rounded with `radius`. */
export function insideRoundedRect(point: Point, rect: Rect, radius: number): boolean {
  const r = Math.min(radius, rect.width / 2, rect.height / 2);
  const nearestX = Math.min(Math.max(point.x, rect.x + r), rect.x + rect.width - r);
  const nearestY = Math.min(Math.max(point.y, rect.y + r), rect.y + rect.height - r);
  const inBox =
    point.x >= rect.x && point.x <= rect.x + rect.width && point.y >= rect.y && point.y <= rect.y + rect.height;
  return inBox && distance(point, { x: nearestX, y: nearestY }) <= r;
}
