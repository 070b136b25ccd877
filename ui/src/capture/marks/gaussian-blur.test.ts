// SPDX-License-Identifier: MIT
import { describe, expect, it } from "vitest";
import { blurPixels } from "./gaussian-blur";

/** The blur computed the slow way: one two-dimensional kernel, edges repeated. */
function blurDirectly(pixels: Uint8ClampedArray, width: number, height: number, sigma: number): number[] {
  const half = Math.ceil(3 * sigma);
  const weight = (k: number) => Math.exp(-0.5 * (k / sigma) ** 2);
  let total = 0;
  for (let dy = -half; dy <= half; dy++) for (let dx = -half; dx <= half; dx++) total += weight(dx) * weight(dy);
  const clamp = (value: number, length: number) => Math.min(length - 1, Math.max(0, value));
  const out: number[] = [];
  for (let y = 0; y < height; y++) {
    for (let x = 0; x < width; x++) {
      for (let channel = 0; channel < 4; channel++) {
        let sum = 0;
        for (let dy = -half; dy <= half; dy++) {
          for (let dx = -half; dx <= half; dx++) {
            const source = (clamp(y + dy, height) * width + clamp(x + dx, width)) * 4 + channel;
            sum += pixels[source]! * weight(dx) * weight(dy);
          }
        }
        out.push(sum / total);
      }
    }
  }
  return out;
}

/** Repeatable noise, so a failure can be reproduced. */
function noise(length: number): Uint8ClampedArray {
  let state = 12345;
  return Uint8ClampedArray.from({ length }, () => {
    state = (state * 1103515245 + 12345) % 2 ** 31;
    return state >> 23;
  });
}

describe("separable blur", () => {
  it.each([
    [7, 5, 0.8],
    [12, 9, 1.5],
    [3, 11, 2.2],
    [1, 1, 1],
  ])("on %s × %s at σ %s matches the two-dimensional kernel", (width, height, sigma) => {
    const pixels = noise(width * height * 4);
    const expected = blurDirectly(pixels, width, height, sigma);
    blurPixels(pixels, width, height, sigma);
    [...pixels].forEach((value, index) => expect(Math.abs(value - expected[index]!)).toBeLessThanOrEqual(1));
  });

  it("leaves an even colour as it is, transparency included", () => {
    const pixels = new Uint8ClampedArray(6 * 4 * 4).map((_, index) => [200, 40, 90, 128][index % 4]!);
    const before = [...pixels];
    blurPixels(pixels, 6, 4, 2);
    expect([...pixels]).toEqual(before);
  });
});
