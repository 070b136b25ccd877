// SPDX-License-Identifier: MIT
import { describe, expect, it } from "vitest";
import { newMark } from "../capture/marks";
import { TOOL_DEFAULTS } from "./capture-tools";
import { cropOf, marksDuring, move, press, release, toImagePoint, type Drag } from "./capture-pointer";

const p = (x: number, y: number) => ({ x, y });

describe("canvas to image", () => {
  it.each([
    ["a full image at half size", { scale: 0.5, crop: null, width: 100, height: 50 }, [30, 20], p(60, 40)],
    ["clamped to the canvas", { scale: 0.5, crop: null, width: 100, height: 50 }, [-4, 90], p(0, 100)],
    ["a crop adds its offset", { scale: 1, crop: { x: 40, y: 25, width: 60, height: 30 }, width: 60, height: 30 }, [10, 5], p(50, 30)],
  ] as const)("%s", (_, view, [x, y], point) => {
    expect(toImagePoint(view, x, y)).toEqual(point);
  });
});

describe("drags", () => {
  const drag = (tool: Parameters<typeof press>[0], points: { x: number; y: number }[], under = null) => {
    let current = press(tool, TOOL_DEFAULTS, points[0]!, under)!;
    for (const point of points.slice(1)) current = move(current, point);
    return current;
  };

  it("a pen keeps its path; a rectangle its first and latest points", () => {
    const path = [p(1, 1), p(5, 2), p(9, 9)];
    expect((drag("pen", path) as Extract<Drag, { kind: "draw" }>).mark.points).toEqual([p(1, 1), p(1, 1), p(5, 2), p(9, 9)]);
    expect((drag("rect", path) as Extract<Drag, { kind: "draw" }>).mark.points).toEqual([p(1, 1), p(9, 9)]);
  });

  it("a mosaic takes the mosaic settings, its size as its width", () => {
    const { mark } = drag("mosaic", [p(0, 0)]) as Extract<Drag, { kind: "draw" }>;
    expect(mark).toMatchObject({ kind: "mosaic", width: 16, maskShape: "brush", effect: "pixel", strength: 50 });
  });

  it.each(["text", "tag", "watermark"] as const)("%s places a field instead of a drag", (tool) => {
    expect(press(tool, TOOL_DEFAULTS, p(1, 1), null)).toBeNull();
  });

  it("the selection tool moves the mark under the pointer, or clicks it without moving", () => {
    const box = newMark("rect", { id: "box", points: [p(10, 10), p(20, 20)] });
    const other = newMark("line", { id: "other", points: [p(0, 0), p(3, 3)] });
    const moving = drag("select", [p(12, 10), p(15, 14)], box as never);
    const marks = [box, other];
    expect(marksDuring(marks, moving)[0]!.points).toEqual([p(13, 14), p(23, 24)]);
    expect(release(marks, moving)).toMatchObject({ kind: "marks", selected: "box", marks: [{ points: [p(13, 14), p(23, 24)] }, other] });
    expect(release(marks, drag("select", [p(12, 10)], box as never))).toEqual({ kind: "click", mark: box, at: p(12, 10) });
    expect(press("select", TOOL_DEFAULTS, p(1, 1), null)).toBeNull();
  });

  it("a crop is widened to whole pixels; under a pixel it is nothing", () => {
    expect(cropOf(p(10.6, 20.2), p(4.5, 30.9))).toEqual({ x: 4, y: 20, width: 7, height: 11 });
    expect(cropOf(p(10, 20), p(10.5, 40))).toBeNull();
    expect(release([], drag("crop", [p(3, 3), p(8, 9)]))).toEqual({ kind: "crop", crop: { x: 3, y: 3, width: 5, height: 6 } });
  });

  it("drawing after a crop keeps full-image coordinates", () => {
    const crop = { x: 100, y: 50, width: 200, height: 100 };
    const view = { scale: 2, crop, width: 400, height: 200 };
    const from = toImagePoint(view, 20, 20);
    const to = toImagePoint(view, 220, 120);
    const result = release([], move(press("arrow", TOOL_DEFAULTS, from, null)!, to));
    expect(result).toMatchObject({ kind: "marks", marks: [{ kind: "arrow", points: [p(110, 60), p(210, 110)] }] });
  });
});
