// SPDX-License-Identifier: MIT
import { describe, expect, it } from "vitest";
import { fitFontSize, fitOverlayText, wrapLines } from "./overlay-text";
import { monospaceMeasurer } from "./test-measurer";

const measurer = monospaceMeasurer();
const box = (width: number, height: number) => ({ x: 10, y: 20, width, height });

describe("overlay text", () => {
  it("sets three short lines in 300 × 60 at no more than 16", () => {
    const size = fitFontSize(measurer, box(300, 60), ["one", "two", "six"]);
    expect(size).toBeLessThanOrEqual(16);
    expect(size).toBeGreaterThan(15.9);
  });

  it("wraps character by character, keeping clusters whole", () => {
    expect(wrapLines(measurer, ["abcdefg", "", "hi"], 30, 20)).toEqual(["abc", "def", "g", "", "hi"]);
    expect(wrapLines(measurer, ["👍🏽👍🏽"], 10, 20)).toEqual(["👍🏽", "👍🏽"]);
    expect(wrapLines(measurer, ["wide"], 1, 20)).toEqual(["w", "i", "d", "e"]);
  });

  it("shrinks a long line until its wrapped lines fit the height", () => {
    const size = fitFontSize(measurer, box(100, 40), ["a".repeat(60)]);
    const lines = wrapLines(measurer, ["a".repeat(60)], 100, size).length;
    expect(lines * size * 1.25).toBeLessThanOrEqual(40);
    const larger = size * 1.01;
    expect(wrapLines(measurer, ["a".repeat(60)], 100, larger).length * larger * 1.25).toBeGreaterThan(40);
  });

  it("never goes below 0.1", () => {
    expect(fitFontSize(measurer, box(0, 0), ["x"])).toBe(0.1);
  });

  it("covers the box in white and places each line below the last", () => {
    const [cover, ...lines] = fitOverlayText(measurer, box(300, 60), "  Hello\r\nbig\nworld \n");
    expect(cover).toMatchObject({ kind: "cover", color: "#ffffff", points: [{ x: 10, y: 20 }, { x: 310, y: 80 }] });
    expect(lines.map((mark) => mark.text)).toEqual(["Hello", "big", "world"]);
    const size = lines[0]!.font;
    lines.forEach((mark, index) => {
      expect(mark).toMatchObject({ kind: "text", color: "#161616", width: 1, textStyle: "plain", font: size });
      expect(mark.points).toEqual([{ x: 10, y: 20 + index * size * 1.25 }]);
    });
    const ids = new Set([cover!, ...lines].map((mark) => mark.id));
    expect(ids.size).toBe(4);
  });
});
