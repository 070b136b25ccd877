// SPDX-License-Identifier: MIT
import { describe, expect, it } from "vitest";
import { avatarGeometry, seedByte } from "./avatar";

describe("avatarGeometry", () => {
  it.each([
    // seed, fill, eye offset, width, height
    ["0000000000", "hsl(207 94% 48%)", 12, 9, 20],
    ["ffffffffff", "hsl(207 94% 51%)", 19, 12, 28],
    ["10170b051f", "hsl(223 94% 59%)", 15, 14, 25],
    ["1122", "hsl(207 94% 58%)", 12, 9, 20],
    ["", "hsl(207 94% 48%)", 12, 9, 20],
  ])("%j gives %s, eyes %i apart by half, %i × %i", (seed, fill, offset, width, height) => {
    expect(avatarGeometry(seed)).toEqual({
      radius: 50,
      fill,
      eyeOffset: offset,
      eyeWidth: width,
      eyeHeight: height,
      eyeCorner: width / 2,
    });
  });

  it.each([
    ["a1b2", 0, 0xa1],
    ["a1b2", 1, 0xb2],
    ["A1B2", 1, 0xb2],
    ["a1b2", 2, 0],
    ["zz99", 0, 0],
    ["a", 0, 0],
  ])("byte %i of %j", (seed, n, value) => {
    expect(seedByte(seed, n)).toBe(value);
  });
});
