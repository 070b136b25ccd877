// SPDX-License-Identifier: MIT
import { describe, expect, it } from "vitest";
import { checkColor, entryStart, mosaicSizeTitle, optionGroups, showsMosaicSize, SWATCHES } from "./capture-tools";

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
