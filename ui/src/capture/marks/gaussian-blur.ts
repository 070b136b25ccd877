// SPDX-License-Identifier: MIT
// A separable Gaussian blur over RGBA pixels: a horizontal then a vertical
// pass, all four channels, pixels beyond an edge repeating the edge.
import { gaussianKernel } from "./mosaic-factors";

/** Blurs `pixels` (RGBA rows of `width`) in place. */
export function blurPixels(pixels: Uint8ClampedArray, width: number, height: number, sigma: number): void {
  if (width === 0 || height === 0 || !(sigma > 0)) return;
  const kernel = gaussianKernel(sigma);
  const half = (kernel.length - 1) / 2;
  const across = new Float32Array(pixels.length);
  for (let y = 0; y < height; y++) {
    for (let x = 0; x < width; x++) {
      accumulate(pixels, across, (y * width + x) * 4, kernel, half, (k) => (y * width + clamp(x + k, width)) * 4);
    }
  }
  for (let y = 0; y < height; y++) {
    for (let x = 0; x < width; x++) {
      accumulate(across, pixels, (y * width + x) * 4, kernel, half, (k) => (clamp(y + k, height) * width + x) * 4);
    }
  }
}

function accumulate(
  from: ArrayLike<number>,
  to: { [index: number]: number },
  at: number,
  kernel: Float64Array,
  half: number,
  offsetOf: (k: number) => number,
): void {
  let r = 0;
  let g = 0;
  let b = 0;
  let a = 0;
  for (let k = -half; k <= half; k++) {
    const weight = kernel[k + half] ?? 0;
    const source = offsetOf(k);
    r += (from[source] ?? 0) * weight;
    g += (from[source + 1] ?? 0) * weight;
    b += (from[source + 2] ?? 0) * weight;
    a += (from[source + 3] ?? 0) * weight;
  }
  to[at] = r;
  to[at + 1] = g;
  to[at + 2] = b;
  to[at + 3] = a;
}

function clamp(index: number, length: number): number {
  return index < 0 ? 0 : index >= length ? length - 1 : index;
}
