// SPDX-License-Identifier: MIT
import { describe, expect, it } from "vitest";
import { flipTagSide, onTagDot, placeTag, tagLayout } from "./tag";
import { newMark } from "./mark";
import { monospaceMeasurer } from "./test-measurer";

const tag = (fields: Parameters<typeof newMark>[1] = {}) =>
  newMark("tag", { text: "标签", font: 20, points: [{ x: 100, y: 50 }], ...fields });

describe("tag", () => {
  it("flips to the left and back, keeping everything else", () => {
    const right = tag({ tagColor: "#367bc9" });
    const left = flipTagSide(right);
    expect(left.tagSide).toBe("left");
    expect(flipTagSide(left)).toEqual(right);
    expect("tagSide" in flipTagSide(left)).toBe(false);
  });

  it("lays its label out beside the point on either side", () => {
    const right = tagLayout(tag(), 40);
    expect(right.box).toEqual({ x: 108, y: 37.5, width: 50, height: 25 });
    expect(right.pointerEnd).toEqual({ x: 108, y: 50 });
    expect(right.textX).toBe(113);
    const left = tagLayout(tag({ tagSide: "left" }), 40);
    expect(left.box).toEqual({ x: 42, y: 37.5, width: 50, height: 25 });
    expect(left.pointerEnd).toEqual({ x: 92, y: 50 });
    expect(right.dotRadius).toBeCloseTo(3.2, 12);
    expect(right.lineWidth).toBeCloseTo(1.4, 12);
    expect(right.cornerRadius).toBeCloseTo(3.6, 12);
  });

  it("without text keeps a box two margins wide", () => {
    expect(tagLayout(tag({ text: "" }), 0).box.width).toBe(10);
    expect(tagLayout(tag({ font: 10 }), 0).lineWidth).toBe(1);
  });

  it.each([
    [{ x: 100, y: 50 }, 0, true],
    [{ x: 103.19, y: 50 }, 0, true],
    [{ x: 103.3, y: 50 }, 0, false],
    [{ x: 106, y: 50 }, 3, true],
    [{ x: 110, y: 50 }, 3, false],
  ])("counts %o with tolerance %s on its dot: %s", (point, tolerance, expected) => {
    expect(onTagDot(tag(), point, tolerance)).toBe(expected);
  });

  it("has no dot unless it is a tag", () => {
    expect(onTagDot(newMark("text", { points: [{ x: 0, y: 0 }] }), { x: 0, y: 0 }, 5)).toBe(false);
  });

  it("opens to the left where its label would cross the right edge", () => {
    const measurer = monospaceMeasurer();
    // Two characters of 10 pixels, margins 5 each, gap 8: the label ends at 138.
    expect(placeTag(measurer, tag(), 138).tagSide).toBeUndefined();
    expect(placeTag(measurer, tag(), 137).tagSide).toBe("left");
    expect(placeTag(measurer, tag({ tagSide: "left" }), 500).tagSide).toBe("left");
  });
});
