// SPDX-License-Identifier: MIT
import { describe, expect, it } from "vitest";
import { gaussianFactor, gaussianKernel, gaussianRadius, mosaicStrength, pixelFactor } from "./mosaic-factors";
import { mosaicArea } from "./mosaic";
import { newMark } from "./mark";

describe("mosaic strength", () => {
  it.each([
    [50, 50],
    [1, 1],
    [100, 100],
    [0, 1],
    [250, 100],
    [33.5, 34],
    [Number.NaN, 50],
    [Infinity, 50],
    [undefined, 50],
  ])("%s is used as %s", (given, used) => {
    expect(mosaicStrength(given)).toBe(used);
  });
});

describe("pixelation factor", () => {
  it.each([
    [16, 100, 32],
    [16, 1, 2],
    [16, 50, 16],
    [8, 50, 8],
    [64, 25, 32],
    [1, 100, 2],
  ])("width %s at strength %s spans %s pixels", (width, strength, factor) => {
    expect(pixelFactor(width, strength)).toBe(factor);
  });
});

describe("Gaussian mosaic", () => {
  it.each([
    [50, 16.5, 11],
    [1, 1.31, 1],
    [100, 32, 32 / 1.5],
  ])("strength %s blurs with radius %s at scale %s", (strength, radius, factor) => {
    expect(gaussianRadius(strength)).toBeCloseTo(radius, 12);
    expect(gaussianFactor(strength)).toBeCloseTo(factor, 12);
  });

  it("weights reach ceiling(3σ) each way, fall off from the centre and sum to one", () => {
    for (const sigma of [0.5, 1.5, 2.9]) {
      const weights = [...gaussianKernel(sigma)];
      const half = Math.ceil(3 * sigma);
      expect(weights).toHaveLength(2 * half + 1);
      expect(weights.reduce((sum, weight) => sum + weight, 0)).toBeCloseTo(1, 12);
      expect(weights[half + 1]! / weights[half]!).toBeCloseTo(Math.exp(-0.5 / sigma ** 2), 12);
      expect(weights).toEqual([...weights].reverse());
    }
  });
});

describe("mosaic area", () => {
  const area = (fields: Parameters<typeof newMark>[1]) => mosaicArea(newMark("mosaic", fields), 100, 80);

  it.each([
    ["an area inside the image, widened to whole pixels", { maskShape: "area", points: [{ x: 10.5, y: 20.2 }, { x: 30.1, y: 40 }] }, { x: 10, y: 20, width: 21, height: 20 }],
    ["an area dragged backwards", { maskShape: "area", points: [{ x: 30, y: 40 }, { x: 10, y: 20 }] }, { x: 10, y: 20, width: 20, height: 20 }],
    ["an area partly outside, clipped", { maskShape: "area", points: [{ x: -20, y: 70 }, { x: 15, y: 95 }] }, { x: 0, y: 70, width: 15, height: 10 }],
    ["an area entirely outside", { maskShape: "area", points: [{ x: 120, y: 10 }, { x: 150, y: 30 }] }, "nothing"],
    ["a brush, grown by its radius", { maskShape: "brush", width: 16, points: [{ x: 40, y: 40 }, { x: 50, y: 45 }] }, { x: 24, y: 24, width: 42, height: 37 }],
    ["a thin brush, grown by at least 8", { maskShape: "brush", width: 2, points: [{ x: 40, y: 40 }] }, { x: 32, y: 32, width: 16, height: 16 }],
  ] as const)("%s", (_, fields, expected) => {
    const result = area(fields);
    if (expected === "nothing") expect(result.width * result.height).toBe(0);
    else expect(result).toEqual(expected);
  });
});
