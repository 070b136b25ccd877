// SPDX-License-Identifier: MIT
// Pointer input on the capture editor's canvas as pure steps: where a press
// lands in image pixels, what a drag does while it lasts, and what its
// release leaves behind. Coordinates are pixels of the full captured image.

import type { Mark, Point, Rect } from "../capture/marks";
import { drawnMark, type Tool, type ToolSettings } from "./capture-tools";

/** How the canvas shows the image: CSS pixels per image pixel, and the crop it shows. */
export type CanvasView = Readonly<{ scale: number; crop: Rect | null; width: number; height: number }>;

/** A pointer position on the canvas (CSS pixels from its corner) in image pixels: clamped to the canvas, plus the crop's offset. */
export function toImagePoint(view: CanvasView, x: number, y: number): Point {
  const clamp = (value: number, limit: number) => Math.min(Math.max(value, 0), limit);
  return {
    x: clamp(x, view.width) / view.scale + (view.crop?.x ?? 0),
    y: clamp(y, view.height) / view.scale + (view.crop?.y ?? 0),
  };
}

export type Drag =
  | Readonly<{ kind: "crop"; from: Point; to: Point }>
  | Readonly<{ kind: "move"; mark: Mark; from: Point; to: Point }>
  | Readonly<{ kind: "draw"; mark: Mark }>;

/** The tools that place a field on a click instead of dragging. */
export function placesField(tool: Tool): tool is "text" | "tag" | "watermark" {
  return tool === "text" || tool === "tag" || tool === "watermark";
}

/** A press: a crop begins, the mark under the pointer starts moving, or a new mark starts at the point. */
export function press(tool: Tool, settings: ToolSettings, point: Point, under: Mark | null): Drag | null {
  if (placesField(tool)) return null;
  if (tool === "crop") return { kind: "crop", from: point, to: point };
  if (tool === "select") return under ? { kind: "move", mark: under, from: point, to: point } : null;
  return { kind: "draw", mark: drawnMark(tool, settings, [point, point]) };
}

/** Pen-like marks keep every point; shapes keep their first and the latest. */
function followsPath(mark: Mark): boolean {
  return mark.kind === "pen" || mark.kind === "highlight" || (mark.kind === "mosaic" && mark.maskShape === "brush");
}

export function move(drag: Drag, point: Point): Drag {
  switch (drag.kind) {
    case "crop":
    case "move":
      return { ...drag, to: point };
    case "draw": {
      const points = followsPath(drag.mark) ? [...drag.mark.points, point] : [drag.mark.points[0]!, point];
      return { kind: "draw", mark: { ...drag.mark, points } };
    }
  }
}

export function displace(mark: Mark, dx: number, dy: number): Mark {
  return { ...mark, points: mark.points.map((point) => ({ x: point.x + dx, y: point.y + dy })) };
}

/** The marks as the canvas shows them during `drag`: a moved mark displaced, a new one on top. */
export function marksDuring(marks: readonly Mark[], drag: Drag | null): readonly Mark[] {
  if (drag?.kind === "draw") return [...marks, drag.mark];
  if (drag?.kind === "move") {
    const { mark, from, to } = drag;
    return marks.map((each) => (each.id === mark.id ? displace(each, to.x - from.x, to.y - from.y) : each));
  }
  return marks;
}

/** The crop a drag spans, widened to whole pixels; null under a pixel either way. */
export function cropOf(from: Point, to: Point): Rect | null {
  const left = Math.floor(Math.min(from.x, to.x));
  const top = Math.floor(Math.min(from.y, to.y));
  const right = Math.ceil(Math.max(from.x, to.x));
  const bottom = Math.ceil(Math.max(from.y, to.y));
  if (Math.abs(to.x - from.x) < 1 || Math.abs(to.y - from.y) < 1) return null;
  return { x: left, y: top, width: right - left, height: bottom - top };
}

/** What a release leaves: a new crop, a new or moved mark to record and select, or a click on the mark. */
export type Release =
  | Readonly<{ kind: "crop"; crop: Rect }>
  | Readonly<{ kind: "marks"; marks: readonly Mark[]; selected: string }>
  | Readonly<{ kind: "click"; mark: Mark; at: Point }>
  | null;

export function release(marks: readonly Mark[], drag: Drag): Release {
  switch (drag.kind) {
    case "crop": {
      const crop = cropOf(drag.from, drag.to);
      return crop ? { kind: "crop", crop } : null;
    }
    case "move":
      if (drag.from.x === drag.to.x && drag.from.y === drag.to.y) return { kind: "click", mark: drag.mark, at: drag.to };
      return { kind: "marks", marks: marksDuring(marks, drag), selected: drag.mark.id };
    case "draw":
      return { kind: "marks", marks: [...marks, drag.mark], selected: drag.mark.id };
  }
}
