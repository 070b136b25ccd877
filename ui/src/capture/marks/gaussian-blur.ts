// SPDX-License-Identifier: MIT
// A separable Gaussian blur over RGBA pixels: a horizontal then a vertical
// pass, all four channels, pixels beyond an edge repeating the edge.
import { gaussianKernel } from "./mosaic-factors";

/** Blurs `pixels` (RGBA rows of `width`) in place. */
export function blurPixels(pixels: Uint8ClampedArray, width: number, height: number, sigma: number): void {
  if (width === 0 || height === 0 || !(sigma > 0)) return;
  const kernel = gaussianKernel(sigma);
  const half = (kernel.length - 1) / 2;
  const rowLength = width * 4;
  const across = new Float32Array(pixels.length);
  for (let y = 0; y < height; y++) {
    const row = y * rowLength;
    for (let x = 0; x < width; x++) {
      let r = 0;
      let g = 0;
      let b = 0;
      let a = 0;
      for (let k = -half; k <= half; k++) {
        const weight = kernel[k + half]!;
        const from = row + clamp(x + k, width) * 4;
        r += pixels[from]! * weight;
        g += pixels[from + 1]! * weight;
        b += pixels[from + 2]! * weight;
        a += pixels[from + 3]! * weight;
      }
      const at = row + x * 4;
      across[at] = r;
      across[at + 1] = g;
      across[at + 2] = b;
      across[at + 3] = a;
    }
  }
  // Row by row, adding whole source rows, which keeps the vertical pass in cache order.
  const sum = new Float32Array(rowLength);
  for (let y = 0; y < height; y++) {
    sum.fill(0);
    for (let k = -half; k <= half; k++) {
      const weight = kernel[k + half]!;
      const from = clamp(y + k, height) * rowLength;
      for (let i = 0; i < rowLength; i++) sum[i] = sum[i]! + across[from + i]! * weight;
    }
    pixels.set(sum, y * rowLength);
  }
}

function clamp(index: number, length: number): number {
  return index < 0 ? 0 : index >= length ? length - 1 : index;
}
