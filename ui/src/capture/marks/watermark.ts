// SPDX-License-Identifier: MIT
// A watermark: its text tiled over the whole image in staggered rows, turned
// by −π/8 about the centre so that the copies reach every corner.
import type { Point, WatermarkMark } from "./mark";
import { DEFAULT_WATERMARK_OPACITY } from "./mark";
import type { Context2D } from "./canvas";
import { markFont } from "./text-font";
import { measure } from "./text-box";

export const WATERMARK_WEIGHT = 600;
export const WATERMARK_ANGLE = -Math.PI / 8;

/**
 * Where the copies go, in a frame centred on the image and turned by the
 * watermark's angle, for an image `width` × `height`, text `textWidth` wide.
 */
export function watermarkPositions(width: number, height: number, font: number, textWidth: number): Point[] {
  const reach = Math.hypot(width, height) / 2;
  const rowHeight = 3 * font;
  const step = Math.max(5 * font, textWidth + 3 * font);
  const positions: Point[] = [];
  if (!(rowHeight > 0)) return positions;
  for (let row = -Math.ceil(reach / rowHeight); row * rowHeight <= reach; row++) {
    const shift = row % 2 === 0 ? 0 : Math.sign(row) * (step / 2);
    for (let x = -reach + shift; x <= reach; x += step) positions.push({ x, y: row * rowHeight });
  }
  return positions;
}

/** Opacity as used: 1–100 percent, the default for anything else, as a fraction. */
export function watermarkAlpha(opacity: number | undefined): number {
  const percent =
    typeof opacity === "number" && Number.isFinite(opacity) ? Math.min(100, Math.max(1, opacity)) : DEFAULT_WATERMARK_OPACITY;
  return percent / 100;
}

export function drawWatermark(context: Context2D, mark: WatermarkMark): void {
  const text = mark.text ?? "";
  const { width, height } = context.canvas;
  const textWidth = measure(context, text, mark.font, WATERMARK_WEIGHT).width;
  context.globalAlpha = watermarkAlpha(mark.watermarkOpacity);
  context.font = markFont(mark.font, WATERMARK_WEIGHT);
  context.textBaseline = "middle";
  context.translate(width / 2, height / 2);
  context.rotate(WATERMARK_ANGLE);
  for (const { x, y } of watermarkPositions(width, height, mark.font, textWidth)) context.fillText(text, x, y);
}
