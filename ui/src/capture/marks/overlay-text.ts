// SPDX-License-Identifier: MIT
// Translated text drawn back over the box its source lines came from: the box
// is covered in white and the text set in the largest size whose wrapped lines
// still fit the box's height.
import type { CoverMark, Rect, TextMark } from "./mark";
import { newMark } from "./mark";
import type { TextMeasurer } from "./canvas";
import { measure } from "./text-box";

const LINE_HEIGHT = 1.25;
const BISECTION_STEPS = 12;
const SMALLEST_SIZE = 0.1;
const COVER_COLOR = "#ffffff";
const TEXT_COLOR = "#161616";

/** `text`'s lines broken character by character so that each fits `width` at `size`. */
export function wrapLines(measurer: TextMeasurer, lines: readonly string[], width: number, size: number): string[] {
  const segmenter = new Intl.Segmenter(undefined, { granularity: "grapheme" });
  const wrapped: string[] = [];
  for (const line of lines) {
    let current = "";
    for (const { segment } of segmenter.segment(line)) {
      if (current !== "" && measure(measurer, current + segment, size).width > width) {
        wrapped.push(current);
        current = segment;
      } else {
        current += segment;
      }
    }
    wrapped.push(current);
  }
  return wrapped;
}

/** The largest font size at which `lines`, wrapped to the box's width, fit its height; at least 0.1. */
export function fitFontSize(measurer: TextMeasurer, box: Rect, lines: readonly string[]): number {
  let fits = 0;
  let fails = Math.max(1, Math.min(box.width, box.height / LINE_HEIGHT));
  for (let step = 0; step < BISECTION_STEPS; step++) {
    const size = (fits + fails) / 2;
    if (wrapLines(measurer, lines, box.width, size).length * size * LINE_HEIGHT <= box.height) fits = size;
    else fails = size;
  }
  return Math.max(SMALLEST_SIZE, fits);
}

/** A white cover over `box` and, per wrapped line of `text`, a plain text mark at the fitted size. */
export function fitOverlayText(measurer: TextMeasurer, box: Rect, text: string): [CoverMark, ...TextMark[]] {
  const lines = text.trim().split(/\r\n|\r|\n/);
  const size = fitFontSize(measurer, box, lines);
  const cover = newMark("cover", {
    color: COVER_COLOR,
    width: 1,
    points: [
      { x: box.x, y: box.y },
      { x: box.x + box.width, y: box.y + box.height },
    ],
  });
  const textMarks = wrapLines(measurer, lines, box.width, size).flatMap((line, index) =>
    line === ""
      ? []
      : [
          newMark("text", {
            color: TEXT_COLOR,
            width: 1,
            font: size,
            text: line,
            textStyle: "plain",
            points: [{ x: box.x, y: box.y + index * size * LINE_HEIGHT }],
          }),
        ],
  );
  return [cover, ...textMarks];
}
