// SPDX-License-Identifier: MIT
import { describe, expect, it } from "vitest";
import { contrastColor } from "./contrast";
import { arrowHeads, strokeWidth } from "./stroke";
import { watermarkAlpha, watermarkPositions } from "./watermark";
import { newMark } from "./mark";

describe("contrast colour", () => {
  it.each([
    ["#ffffff", "#151515"],
    ["#f5b635", "#151515"],
    ["#fff", "#151515"],
    ["#df583a", "#ffffff"],
    ["#33916e", "#ffffff"],
    ["#242628", "#ffffff"],
    ["rgb(160, 160, 160)", "#151515"],
    ["rgb(150, 150, 150)", "#ffffff"],
    ["not a colour", "#ffffff"],
  ])("on %s is %s", (color, expected) => {
    expect(contrastColor(color)).toBe(expected);
  });
});

describe("arrow heads", () => {
  it.each([
    ["a long arrow: heads max(12, 4 × width)", 200, 4, 16],
    ["a thin arrow: heads at least 12", 200, 1, 12],
    ["a short arrow: heads 0.6 of its length", 10, 4, 6],
  ])("%s", (_, length, width, headLength) => {
    const heads = arrowHeads([{ x: 0, y: 0 }, { x: length, y: 0 }], width);
    expect(heads).toHaveLength(2);
    for (const [from, to] of heads) {
      expect(from).toEqual({ x: length, y: 0 });
      expect(Math.hypot(to.x - from.x, to.y - from.y)).toBeCloseTo(headLength, 9);
      expect(Math.abs(Math.atan2(to.y, from.x - to.x))).toBeCloseTo(0.48, 9);
    }
    expect(Math.sign(heads[0]![1].y)).toBe(-Math.sign(heads[1]![1].y));
  });

  it("draws the highlighter four times as wide, at least 8", () => {
    expect(strokeWidth(newMark("highlight", { width: 1 }))).toBe(8);
    expect(strokeWidth(newMark("highlight", { width: 4 }))).toBe(16);
    expect(strokeWidth(newMark("pen", { width: 4 }))).toBe(4);
  });
});

describe("watermark tiling", () => {
  it("reaches every corner of the turned image, rows 3 fonts apart, copies a step apart", () => {
    const [width, height, font, textWidth] = [400, 300, 20, 90];
    const reach = 250;
    const step = 150;
    const positions = watermarkPositions(width, height, font, textWidth);
    const rows = [...new Set(positions.map((position) => position.y))];
    expect(rows[0]).toBe(-Math.ceil(reach / 60) * 60);
    expect(rows[rows.length - 1]).toBeLessThanOrEqual(reach);
    expect(rows[rows.length - 1]! + 60).toBeGreaterThan(reach);
    for (const row of rows) {
      const xs = positions.filter((position) => position.y === row).map((position) => position.x);
      const shift = row / 60 % 2 === 0 ? 0 : Math.sign(row) * step / 2;
      expect(xs[0]).toBe(-reach + shift);
      xs.slice(1).forEach((x, index) => expect(x - xs[index]!).toBe(step));
      expect(xs[xs.length - 1]).toBeLessThanOrEqual(reach);
      expect(xs[xs.length - 1]! + step).toBeGreaterThan(reach);
    }
  });

  it("steps at least five fonts", () => {
    const positions = watermarkPositions(400, 300, 20, 10).filter((position) => position.y === 0);
    expect(positions[1]!.x - positions[0]!.x).toBe(100);
  });

  it.each([
    [undefined, 0.3],
    [55, 0.55],
    [0, 0.01],
    [140, 1],
    [Number.NaN, 0.3],
  ])("opacity %s draws at %s", (opacity, alpha) => {
    expect(watermarkAlpha(opacity)).toBeCloseTo(alpha, 12);
  });
});
