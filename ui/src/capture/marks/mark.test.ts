// SPDX-License-Identifier: MIT
import { describe, expect, it } from "vitest";
import { newMark } from "./mark";

describe("new marks", () => {
  it.each([
    ["rect", { color: "#df583a", width: 4, font: 30 }],
    ["text", { text: "", textStyle: "plain", width: 4 }],
    ["watermark", { text: "", watermarkOpacity: 30 }],
    ["mosaic", { width: 16, maskShape: "brush", maskAreaShape: "rectangle", effect: "pixel", strength: 50 }],
  ] as const)("a %s starts with its defaults", (kind, expected) => {
    expect(newMark(kind)).toMatchObject({ kind, points: [], ...expected });
  });

  it("takes the given fields over the defaults, but never another kind", () => {
    const mark = newMark("mosaic", { width: 32, effect: "gaussian", kind: "rect" } as never);
    expect(mark).toMatchObject({ kind: "mosaic", width: 32, effect: "gaussian", strength: 50 });
  });

  it("gets an identifier of its own", () => {
    const ids = new Set(Array.from({ length: 20 }, () => newMark("pen").id));
    expect(ids.size).toBe(20);
    expect([...ids][0]).toMatch(/^[0-9a-f-]{36}$/);
  });
});
