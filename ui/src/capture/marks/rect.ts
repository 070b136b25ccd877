// SPDX-License-Identifier: MIT
// Rectangles in image pixels: the box of some points and what is done to it.
import type { Point, Rect } from "./mark";

export const EMPTY_RECT: Rect = { x: 0, y: 0, width: 0, height: 0 };

/** The smallest rectangle holding `points`; empty at the origin for none. */
export function rectOfPoints(points: readonly Point[]): Rect {
  if (points.length === 0) return EMPTY_RECT;
  const xs = points.map((point) => point.x);
  const ys = points.map((point) => point.y);
  const left = Math.min(...xs);
  const top = Math.min(...ys);
  return { x: left, y: top, width: Math.max(...xs) - left, height: Math.max(...ys) - top };
}

/** The box spanned by the first and the last point, as shapes use it. */
export function rectOfEnds(points: readonly Point[]): Rect {
  const first = points[0];
  const last = points[points.length - 1];
  return first && last ? rectOfPoints([first, last]) : EMPTY_RECT;
}

export function grow(rect: Rect, by: number): Rect {
  return { x: rect.x - by, y: rect.y - by, width: rect.width + 2 * by, height: rect.height + 2 * by };
}

/** Widened to whole pixels: the top-left rounded down, the bottom-right up. */
export function widenToPixels(rect: Rect): Rect {
  const left = Math.floor(rect.x);
  const top = Math.floor(rect.y);
  return {
    x: left,
    y: top,
    width: Math.ceil(rect.x + rect.width) - left,
    height: Math.ceil(rect.y + rect.height) - top,
  };
}

/** The part of `rect` inside `within`; zero-sized when they do not meet. */
export function intersect(rect: Rect, within: Rect): Rect {
  const left = Math.max(rect.x, within.x);
  const top = Math.max(rect.y, within.y);
  const right = Math.min(rect.x + rect.width, within.x + within.width);
  const bottom = Math.min(rect.y + rect.height, within.y + within.height);
  return { x: left, y: top, width: Math.max(0, right - left), height: Math.max(0, bottom - top) };
}

export function union(a: Rect, b: Rect): Rect {
  return rectOfPoints([
    { x: a.x, y: a.y },
    { x: a.x + a.width, y: a.y + a.height },
    { x: b.x, y: b.y },
    { x: b.x + b.width, y: b.y + b.height },
  ]);
}

export function contains(rect: Rect, point: Point): boolean {
  return point.x >= rect.x && point.x <= rect.x + rect.width && point.y >= rect.y && point.y <= rect.y + rect.height;
}

export function isEmpty(rect: Rect): boolean {
  return rect.width <= 0 || rect.height <= 0;
}
