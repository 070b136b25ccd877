// SPDX-License-Identifier: MIT
// The numbers behind a mosaic: how coarse the pixelation, how wide the blur.
import { DEFAULT_STRENGTH } from "./mark";

/** Strength as used: whole, 1–100; anything that is not a number is the default. */
export function mosaicStrength(strength: number | undefined): number {
  if (typeof strength !== "number" || !Number.isFinite(strength)) return DEFAULT_STRENGTH;
  return Math.min(100, Math.max(1, Math.round(strength)));
}

/** Pixelation: how many image pixels one mosaic grain spans. */
export function pixelFactor(width: number, strength: number | undefined): number {
  return Math.max(2, (width * mosaicStrength(strength)) / 50);
}

/** Blur radius ρ in image pixels. */
export function gaussianRadius(strength: number | undefined): number {
  return 1 + 0.31 * mosaicStrength(strength);
}

/** The blur runs on a copy scaled down by this factor, which keeps a wide blur cheap. */
export function gaussianFactor(strength: number | undefined): number {
  return Math.max(1, gaussianRadius(strength) / 1.5);
}

/** Weights of a Gaussian with deviation `sigma`, from −ceiling(3σ) to +ceiling(3σ), summing to 1. */
export function gaussianKernel(sigma: number): Float64Array {
  const half = Math.ceil(3 * sigma);
  const weights = new Float64Array(2 * half + 1);
  let sum = 0;
  for (let k = -half; k <= half; k++) {
    const weight = Math.exp(-0.5 * (k / sigma) ** 2);
    weights[k + half] = weight;
    sum += weight;
  }
  return weights.map((weight) => weight / sum);
}
