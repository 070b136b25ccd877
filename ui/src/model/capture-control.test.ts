// SPDX-License-Identifier: MIT
import { describe, expect, it } from "vitest";
import { exportFailure, extractFailure, parseCaptureResult, quickAction, startFailure } from "./capture-control";

describe("capture answers", () => {
  it("reads the program's answer, filling in what it left out", () => {
    expect(parseCaptureResult({ imageId: "A-1", editable: true, entry: "crop", toolbarAbove: true, rightInset: 12.5 })).toEqual({
      imageId: "A-1",
      editable: true,
      entry: "crop",
      toolbarAbove: true,
      rightInset: 12.5,
    });
    expect(parseCaptureResult({ imageId: "A-1", entry: "", rightInset: -3 })).toEqual({
      imageId: "A-1",
      editable: false,
      entry: "select",
      toolbarAbove: false,
      rightInset: 0,
    });
  });

  it.each([null, "A-1", {}, { imageId: "" }, { imageId: 7 }])("refuses %j", (answer) => {
    expect(parseCaptureResult(answer)).toBeNull();
  });
});

describe("entries and outcomes", () => {
  it.each([
    ["copy", "copy"],
    ["finish", "finish"],
    ["pin", "pin"],
    ["save_png", "save_png"],
    ["select", null],
    ["review", null],
    ["toString", null],
  ])("entry %s is the quick action %j", (entry, action) => {
    expect(quickAction(entry)).toBe(action);
  });

  it.each([
    ["permission_denied", { guide: true }],
    ["permission_requested", { guide: true }],
    ["cancelled", { status: "" }],
    ["busy", { status: "截图失败，请重新选择区域。" }],
  ])("a start failing with %s", (code, shown) => {
    expect(startFailure(code)).toEqual(shown);
  });

  it.each([
    [exportFailure, "cancelled", ""],
    [exportFailure, "export_failed", "图片导出失败，请重新选择区域。"],
    [extractFailure, "no_text", "选区中没有可提取的文字，请重新截图。"],
    [extractFailure, "cancelled", "提取失败，请重试或输入原文。"],
  ])("%o(%s) says %j", (describe, code, message) => {
    expect(describe(code)).toBe(message);
  });
});
