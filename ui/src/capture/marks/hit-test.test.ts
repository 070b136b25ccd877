// SPDX-License-Identifier: MIT
import { describe, expect, it } from "vitest";
import { hitTest } from "./hit-test";
import { markBounds } from "./bounds";
import { newMark } from "./mark";
import type { Mark, Point } from "./mark";
import { monospaceMeasurer } from "./test-measurer";

const measurer = monospaceMeasurer();
const at = (x: number, y: number): Point => ({ x, y });
const hit = (marks: Mark[], point: Point, tolerance = 0) => hitTest(measurer, marks, point, tolerance);

describe("hit testing", () => {
  it("prefers the mark drawn last where marks overlap", () => {
    const below = newMark("cover", { points: [at(0, 0), at(50, 50)] });
    const above = newMark("cover", { points: [at(20, 20), at(80, 80)] });
    expect(hit([below, above], at(30, 30))).toBe(above);
    expect(hit([above, below], at(30, 30))).toBe(below);
    expect(hit([below, above], at(10, 10))).toBe(below);
    expect(hit([below, above], at(90, 90))).toBeNull();
  });

  it("never picks a watermark, even over the marks beneath it", () => {
    const cover = newMark("cover", { points: [at(0, 0), at(50, 50)] });
    const watermark = newMark("watermark", { text: "机密", points: [at(10, 10)] });
    expect(hit([cover, watermark], at(12, 12))).toBe(cover);
    expect(hit([watermark], at(12, 12))).toBeNull();
  });

  // Each kind with points where it must be found and where it must not.
  const cases: [string, Mark, Point[], Point[]][] = [
    ["a rectangle on its outline only", newMark("rect", { width: 4, points: [at(10, 10), at(60, 40)] }), [at(10, 25), at(61.9, 25), at(35, 8.1)], [at(35, 25), at(64, 25)]],
    ["an ellipse on its outline", newMark("ellipse", { width: 4, points: [at(0, 0), at(100, 50)] }), [at(50, 1), at(100, 25), at(1, 25)], [at(50, 25), at(2, 2)]],
    ["a line within half its width", newMark("line", { width: 6, points: [at(0, 0), at(100, 0)] }), [at(50, 3), at(-2, 0), at(102.9, 0)], [at(50, 3.5), at(104, 0)]],
    ["a pen stroke along all its points", newMark("pen", { width: 2, points: [at(0, 0), at(10, 10), at(20, 0)] }), [at(10, 10.9), at(15, 5)], [at(10, 0)]],
    ["a highlighter by its broad width", newMark("highlight", { width: 4, points: [at(0, 0), at(100, 0)] }), [at(50, 7.9)], [at(50, 8.5)]],
    ["an arrow on its heads too", newMark("arrow", { width: 4, points: [at(0, 0), at(100, 0)] }), [at(100 - 16 * Math.cos(0.48), 16 * Math.sin(0.48))], [at(80, 10)]],
    ["a cover inside its box", newMark("cover", { points: [at(10, 10), at(20, 20)] }), [at(15, 15), at(10, 20)], [at(21, 15)]],
    ["a brush mosaic along its stroke", newMark("mosaic", { width: 10, points: [at(0, 0), at(100, 0)] }), [at(50, 9.9), at(-7, 7)], [at(50, 10.5), at(50, -11)]],
    ["a rectangular area mosaic in its box", newMark("mosaic", { maskShape: "area", points: [at(0, 0), at(40, 20)] }), [at(39, 19), at(1, 1)], [at(41, 10)]],
    ["an elliptic area mosaic in its ellipse", newMark("mosaic", { maskShape: "area", maskAreaShape: "ellipse", points: [at(0, 0), at(40, 20)] }), [at(20, 10), at(39, 10)], [at(2, 2), at(38, 19)]],
    ["a rounded area mosaic in its rounded box", newMark("mosaic", { maskShape: "area", maskAreaShape: "rounded", points: [at(0, 0), at(50, 50)] }), [at(25, 25), at(3, 10)], [at(0.5, 0.5)]],
    ["a text in its box", newMark("text", { text: "你好", font: 20, points: [at(0, 0)] }), [at(1, 1), at(26, 24)], [at(28, 10), at(10, 26)]],
    ["a tag in its label or on its pointer", newMark("tag", { text: "1", font: 20, points: [at(50, 50)] }), [at(50, 50), at(60, 50), at(77, 58)], [at(48, 50), at(60, 36), at(79, 50)]],
  ];

  it.each(cases)("finds %s", (_, mark, inside, outside) => {
    for (const point of inside) expect(hit([mark], point), `${point.x},${point.y}`).toBe(mark);
    for (const point of outside) expect(hit([mark], point), `${point.x},${point.y}`).toBeNull();
  });

  it("widens strokes and brushes by the tolerance, not filled boxes", () => {
    const line = newMark("line", { width: 2, points: [at(0, 0), at(100, 0)] });
    const brush = newMark("mosaic", { width: 8, points: [at(0, 0)] });
    const cover = newMark("cover", { points: [at(0, 0), at(10, 10)] });
    expect(hit([line], at(50, 5), 4)).toBe(line);
    expect(hit([line], at(50, 5), 3)).toBeNull();
    expect(hit([brush], at(0, 12), 4)).toBe(brush);
    expect(hit([brush], at(0, 12), 3)).toBeNull();
    expect(hit([cover], at(12, 5), 5)).toBeNull();
  });
});

describe("bounds", () => {
  it.each([
    ["a text: its box, width plus a third of the font, at least 1.25 fonts high", newMark("text", { text: "abcd", font: 20, points: [at(5, 6)] }), { x: 5, y: 6, width: 47, height: 25 }],
    ["a tag to the right, with the pointer back to its point", newMark("tag", { text: "ab", font: 20, points: [at(50, 50)] }), { x: 50, y: 37.5, width: 38, height: 25 }],
    ["a tag to the left", newMark("tag", { text: "ab", font: 20, tagSide: "left", points: [at(50, 50)] }), { x: 12, y: 37.5, width: 38, height: 25 }],
    ["a brush mosaic grown by its radius", newMark("mosaic", { width: 10, points: [at(20, 20), at(30, 25)] }), { x: 10, y: 10, width: 30, height: 25 }],
    ["a pen by all its points", newMark("pen", { points: [at(20, 20), at(5, 40), at(30, 25)] }), { x: 5, y: 20, width: 25, height: 20 }],
  ])("of %s", (_, mark, expected) => {
    expect(markBounds(measurer, mark)).toEqual(expected);
  });
});
