// SPDX-License-Identifier: MIT
// Text measuring without a browser, for the pure tests: every character is
// half an em wide, the face rises 0.8 em and falls 0.2 em.
import type { TextMeasurer } from "./canvas";

export function monospaceMeasurer(): TextMeasurer {
  return {
    font: "10px sans-serif",
    measureText(text: string): TextMetrics {
      const size = Number(this.font.match(/([\d.]+)px/)?.[1] ?? 10);
      return {
        width: [...text].length * size * 0.5,
        fontBoundingBoxAscent: 0.8 * size,
        fontBoundingBoxDescent: 0.2 * size,
        actualBoundingBoxAscent: 0.7 * size,
        actualBoundingBoxDescent: 0.1 * size,
      } as TextMetrics;
    },
  };
}
