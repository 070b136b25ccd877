// SPDX-License-Identifier: MIT
// A mosaic hides what is under it: the area is scaled down and back up, blocky
// for pixelation, smoothed and blurred for a Gaussian, then limited to the
// brush stroke or the area's shape.
import type { MosaicMark, Rect } from "./mark";
import type { Context2D } from "./canvas";
import { context2d, newCanvas } from "./canvas";
import { blurPixels } from "./gaussian-blur";
import { gaussianFactor, gaussianRadius, pixelFactor } from "./mosaic-factors";
import { tracePolyline } from "./stroke";
import { grow, intersect, isEmpty, rectOfEnds, rectOfPoints, widenToPixels } from "./rect";

/** Half the width of a mosaic brush stroke. */
export function brushRadius(mark: MosaicMark): number {
  return Math.max(8, mark.width);
}

export function isBrush(mark: MosaicMark): boolean {
  return (mark.maskShape ?? "brush") === "brush";
}

/** The box a mosaic covers before it is limited to the image: a brush's grown by its radius. */
export function mosaicBox(mark: MosaicMark): Rect {
  return isBrush(mark) ? grow(rectOfPoints(mark.points), brushRadius(mark)) : rectOfEnds(mark.points);
}

/** The whole pixels a mosaic changes on an image `width` × `height`; empty when none. */
export function mosaicArea(mark: MosaicMark, width: number, height: number): Rect {
  return intersect(widenToPixels(mosaicBox(mark)), { x: 0, y: 0, width, height });
}

/** Corner radius of a "rounded" area. */
export function roundedRadius(area: Rect): number {
  return Math.min(area.width, area.height) / 5;
}

export function drawMosaic(context: Context2D, mark: MosaicMark): void {
  const area = mosaicArea(mark, context.canvas.width, context.canvas.height);
  if (isEmpty(area) || mark.points.length === 0) return;
  const gaussian = mark.effect === "gaussian";
  const factor = gaussian ? gaussianFactor(mark.strength) : pixelFactor(mark.width, mark.strength);
  const small = newCanvas(Math.max(1, Math.ceil(area.width / factor)), Math.max(1, Math.ceil(area.height / factor)));
  const smallContext = context2d(small);
  smallContext.imageSmoothingEnabled = true;
  smallContext.imageSmoothingQuality = "high";
  smallContext.drawImage(context.canvas, area.x, area.y, area.width, area.height, 0, 0, small.width, small.height);
  if (gaussian) {
    const pixels = smallContext.getImageData(0, 0, small.width, small.height);
    blurPixels(pixels.data, small.width, small.height, gaussianRadius(mark.strength) / factor);
    smallContext.putImageData(pixels, 0, 0);
  }

  // The mask is painted first and the scaled area drawn into it: a brush's
  // stroke and disc form one mask that way, which no clip path expresses.
  const patch = newCanvas(area.width, area.height);
  const patchContext = context2d(patch);
  if (paintMask(patchContext, mark, area)) patchContext.globalCompositeOperation = "source-in";
  patchContext.imageSmoothingEnabled = gaussian;
  patchContext.imageSmoothingQuality = "high";
  patchContext.drawImage(small, 0, 0, area.width, area.height);
  context.drawImage(patch, area.x, area.y);
}

/** The shape an area mosaic is limited to: its own box, whole pixels, even where the image cuts it. */
export function maskBox(mark: MosaicMark): Rect {
  return widenToPixels(rectOfEnds(mark.points));
}

/** Paints the mask of `mark` opaque on the patch over `area`; false when the whole area is kept. */
function paintMask(patch: Context2D, mark: MosaicMark, area: Rect): boolean {
  const shape = isBrush(mark) ? "brush" : (mark.maskAreaShape ?? "rectangle");
  if (shape === "rectangle") return false;
  patch.save();
  patch.translate(-area.x, -area.y);
  patch.fillStyle = patch.strokeStyle = "#000";
  patch.beginPath();
  if (shape === "brush") {
    const radius = brushRadius(mark);
    patch.lineWidth = 2 * radius;
    patch.lineCap = patch.lineJoin = "round";
    tracePolyline(patch, mark.points);
    patch.stroke();
    const first = mark.points[0] ?? { x: 0, y: 0 };
    patch.beginPath();
    patch.arc(first.x, first.y, radius, 0, 2 * Math.PI);
  } else {
    const box = maskBox(mark);
    if (shape === "ellipse") {
      patch.ellipse(box.x + box.width / 2, box.y + box.height / 2, box.width / 2, box.height / 2, 0, 0, 2 * Math.PI);
    } else {
      patch.roundRect(box.x, box.y, box.width, box.height, roundedRadius(box));
    }
  }
  patch.fill();
  patch.restore();
  return true;
}
