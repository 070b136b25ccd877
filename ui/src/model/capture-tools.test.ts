// SPDX-License-Identifier: MIT
import { describe, expect, it } from "vitest";
import { newMark } from "../capture/marks";
import {
  applySettings,
  checkColor,
  draftIsStored,
  drawnMark,
  entryStart,
  mosaicSizeTitle,
  optionGroups,
  settingsOf,
  showsMosaicSize,
  SWATCHES,
  TOOL_DEFAULTS,
  typedMark,
  watermarkDraftOf,
  watermarkMark,
} from "./capture-tools";

describe("editor tools", () => {
  it.each([
    ["rect", { tool: "rect", action: null }],
    ["mosaic", { tool: "mosaic", action: null }],
    ["crop", { tool: "crop", action: null }],
    ["select", { tool: "select", action: null }],
    ["review", { tool: "select", action: "ocr" }],
    ["overlay", { tool: "select", action: "overlay" }],
    ["translate", { tool: "select", action: "translate" }],
    ["qr", { tool: "select", action: "qr" }],
    ["scroll", { tool: "select", action: null }],
    ["constructor", { tool: "select", action: null }],
  ])("entry %s starts with %j", (entry, start) => {
    expect(entryStart(entry)).toEqual(start);
  });

  it.each([
    ["mosaic", { mosaic: true, textStyle: false, lineWidth: false, colors: false, font: false }],
    ["text", { mosaic: false, textStyle: true, lineWidth: false, colors: true, font: true }],
    ["tag", { mosaic: false, textStyle: false, lineWidth: false, colors: true, font: true }],
    ["highlight", { mosaic: false, textStyle: false, lineWidth: true, colors: true, font: false }],
    ["cover", { mosaic: false, textStyle: false, lineWidth: false, colors: true, font: false }],
    ["watermark", { mosaic: false, textStyle: false, lineWidth: false, colors: false, font: false }],
  ] as const)("%s offers %j", (kind, groups) => {
    expect(optionGroups(kind)).toEqual(groups);
  });

  it("checks light swatches in dark and the others in white", () => {
    expect(SWATCHES.map((swatch) => [swatch.name, checkColor(swatch.color)])).toEqual([
      ["朱红", "#ffffff"],
      ["金黄", "#202422"],
      ["草绿", "#ffffff"],
      ["蓝色", "#ffffff"],
      ["白色", "#202422"],
      ["墨黑", "#ffffff"],
    ]);
  });

  it.each([
    ["pixel", "brush", true, "马赛克颗粒 16 像素"],
    ["pixel", "area", true, "马赛克颗粒 16 像素"],
    ["gaussian", "brush", true, "涂抹半径 16 像素"],
    ["gaussian", "area", false, "马赛克颗粒 16 像素"],
  ] as const)("a %s %s mosaic: size strip %s", (effect, shape, shown, title) => {
    expect(showsMosaicSize(effect, shape)).toBe(shown);
    expect(mosaicSizeTitle(effect, shape, 16)).toBe(title);
  });
});

describe("settings and marks", () => {
  const settings = {
    ...TOOL_DEFAULTS,
    color: "#367bc9",
    width: 8,
    font: 48,
    textStyle: "outline",
    maskShape: "area",
    maskAreaShape: "ellipse",
    effect: "gaussian",
    strength: 70,
    mosaicSize: 32,
  } as const;
  const points = [{ x: 1, y: 2 }, { x: 30, y: 40 }];

  it.each([
    ["rect", { kind: "rect", color: "#367bc9", width: 8, font: 48, points }],
    ["cover", { kind: "cover", color: "#367bc9", width: 8, points }],
    [
      "mosaic",
      { kind: "mosaic", width: 32, maskShape: "area", maskAreaShape: "ellipse", effect: "gaussian", strength: 70, points },
    ],
  ] as const)("a dragged %s takes the tool's settings", (kind, expected) => {
    expect(drawnMark(kind, settings, points)).toMatchObject(expected);
  });

  it("a typed text takes the text style; a tag has none and opens to the right", () => {
    const at = { x: 5, y: 6 };
    expect(typedMark("text", settings, at, "你好")).toMatchObject({ kind: "text", text: "你好", color: "#367bc9", font: 48, textStyle: "outline", points: [at] });
    const tag = typedMark("tag", settings, at, "1");
    expect(tag).toMatchObject({ kind: "tag", text: "1", color: "#367bc9", font: 48, points: [at] });
    expect(["textStyle" in tag, "tagSide" in tag]).toEqual([false, false]);
  });

  // What each kind's options bar changes must read back from the changed mark.
  it.each([
    ["highlight", { width: 16, color: "#ffffff" }],
    ["text", { textStyle: "solid", font: 72, color: "#33916e" }],
    ["tag", { font: 18, color: "#33916e" }],
    ["mosaic", { effect: "gaussian", maskShape: "area", maskAreaShape: "rounded", mosaicSize: 64, strength: 9 }],
  ] as const)("a selected %s reads back what was set on it", (kind, fields) => {
    const mark = newMark(kind, { points });
    expect(settingsOf(applySettings(mark, fields), TOOL_DEFAULTS)).toMatchObject(fields);
  });

  it("recolours a tag's pointer and keeps its label's colour", () => {
    const tag = newMark("tag", { color: "#f5b635" });
    const changed = applySettings(tag, { color: "#33916e" });
    expect(changed).toMatchObject({ color: "#f5b635", tagColor: "#33916e" });
    expect(settingsOf(tag, TOOL_DEFAULTS).color).toBe("#f5b635");
  });

  it("a mosaic's size is its width; the line width strip keeps the tool's", () => {
    const mosaic = newMark("mosaic", { width: 64 });
    expect(settingsOf(mosaic, { ...TOOL_DEFAULTS, width: 2 })).toMatchObject({ mosaicSize: 64, width: 2 });
    expect(applySettings(newMark("rect", { width: 2 }), { mosaicSize: 64 })).toMatchObject({ width: 2 });
  });
});

describe("watermark draft", () => {
  const draft = { text: "机密", opacity: 55, color: "#242628" };

  it("reads back the watermark it made, and counts it as stored", () => {
    const marks = [newMark("rect"), watermarkMark(draft)];
    expect(watermarkDraftOf(marks, TOOL_DEFAULTS)).toEqual(draft);
    expect(draftIsStored(marks, draft)).toBe(true);
    expect(draftIsStored(marks, { ...draft, opacity: 56 })).toBe(false);
  });

  it("without a watermark starts blank in the tool's colour; a blank draft is stored as none", () => {
    expect(watermarkDraftOf([], { ...TOOL_DEFAULTS, color: "#33916e" })).toEqual({ text: "", opacity: 30, color: "#33916e" });
    expect(draftIsStored([], { ...draft, text: "  " })).toBe(true);
    expect(draftIsStored([watermarkMark(draft)], { ...draft, text: "" })).toBe(false);
  });
});
