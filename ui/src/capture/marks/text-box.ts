// SPDX-License-Identifier: MIT
// The box around a text mark: what a solid style fills, an outlined one sits
// in, and what selection takes as the mark's extent.
import type { TextMark, WatermarkMark } from "./mark";
import type { TextMeasurer } from "./canvas";
import { markFont } from "./text-font";

export type TextBox = Readonly<{
  x: number;
  y: number;
  width: number;
  height: number;
  /** Where the letters start, and their baseline, centred in the box. */
  textX: number;
  baseline: number;
}>;

/** Measures `text` in the face and size of `font` (and `weight`), leaving the measurer's font as it was. */
export function measure(measurer: TextMeasurer, text: string, font: number, weight?: number): TextMetrics {
  const saved = measurer.font;
  measurer.font = markFont(font, weight);
  const metrics = measurer.measureText(text);
  measurer.font = saved;
  return metrics;
}

/** The box of a text mark (or a watermark's single copy) whose top-left is its point. */
export function textBox(measurer: TextMeasurer, mark: TextMark | WatermarkMark, weight?: number): TextBox {
  const origin = mark.points[0] ?? { x: 0, y: 0 };
  const font = mark.font;
  const metrics = measure(measurer, mark.text ?? "", font, weight);
  const ascent = metrics.fontBoundingBoxAscent ?? metrics.actualBoundingBoxAscent;
  const descent = metrics.fontBoundingBoxDescent ?? metrics.actualBoundingBoxDescent;
  const height = Math.ceil(Math.max(1.25 * font, ascent + descent + font / 4));
  return {
    x: origin.x,
    y: origin.y,
    width: metrics.width + Math.ceil(font / 3),
    height,
    textX: origin.x + Math.ceil(font / 6),
    baseline: origin.y + (height + ascent - descent) / 2,
  };
}
