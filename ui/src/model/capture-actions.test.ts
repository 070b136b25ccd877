// SPDX-License-Identifier: MIT
import { describe, expect, it } from "vitest";
import { actionFailure, fractionsToImage, parseExtractedText, parseFractions, parseQrCodes, qrLink } from "./capture-actions";

describe("editor actions", () => {
  it.each([
    ["no_text", "选区中没有可提取的文字"],
    ["source_unknown", "无法识别原文语言，请先在浮窗选择源语言。"],
    ["cancelled", ""],
    ["timeout", "请求超时，请重试。"],
    ["export_failed", "操作失败，请重试"],
  ])("%s says %j", (code, message) => {
    expect(actionFailure(code)).toBe(message);
  });

  it("maps recognised bounds of the rendered image to full-image pixels, past the crop", () => {
    const bounds = { x: 0.25, y: 0.5, w: 0.5, h: 0.25 };
    expect(fractionsToImage(bounds, { width: 400, height: 200 }, null)).toEqual({ x: 100, y: 100, width: 200, height: 50 });
    const crop = { x: 40, y: 20, width: 100, height: 80 };
    expect(fractionsToImage(bounds, { width: 400, height: 200 }, crop)).toEqual({ x: 65, y: 60, width: 50, height: 20 });
  });

  it.each([
    [{ x: 0, y: 0.1, w: 1, h: 0.5 }, true],
    [{ x: 0, y: 0.1, w: 1 }, false],
    [{ x: "0", y: 0, w: 1, h: 1 }, false],
    [null, false],
  ])("bounds %j are read: %s", (value, read) => {
    expect(parseFractions(value) !== null).toBe(read);
  });

  it.each([
    ["https://example.com/a b", "https://example.com/a%20b"],
    [" http://Example.com ", "http://example.com/"],
    ["ftp://example.com/file", null],
    ["https://user:secret@example.com/", null],
    ["https://user@example.com/", null],
    ["http:///path", null],
    ["just text", null],
    ["mailto:someone@example.com", null],
  ])("QR text %j opens %j", (text, link) => {
    expect(qrLink(text)).toBe(link);
  });
});

describe("recognition answers", () => {
  const bounds = { x: 0, y: 0.1, w: 1, h: 0.5 };

  it.each([
    [{ text: "你好", bounds }, { text: "你好", bounds }],
    [{ text: "你好", bounds: { x: 0 } }, { text: "你好", bounds: null }],
    [{ text: 5, bounds }, { text: "", bounds }],
    [null, { text: "", bounds: null }],
  ])("extracted %j reads as %j", (answer, read) => {
    expect(parseExtractedText(answer)).toEqual(read);
  });

  it("keeps the QR codes that have text, with their bounds when readable", () => {
    const answer = [{ text: "a", bounds }, { text: "b" }, { bounds }, null, "c"];
    expect(parseQrCodes(answer)).toEqual([{ text: "a", bounds }, { text: "b", bounds: null }]);
    expect(parseQrCodes({ text: "a" })).toEqual([]);
  });
});
