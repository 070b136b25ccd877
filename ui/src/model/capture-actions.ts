// SPDX-License-Identifier: MIT
// What the capture editor's actions say and how their answers are read: the
// messages, how the recognition answers read, the recognised text's box in
// image pixels, and which QR codes may be opened as links.

import type { Rect } from "../capture/marks";
import type { EditorAction } from "./capture-tools";
import { isRecord } from "./command-answers";
import { errorMessage } from "./error-messages";

export const EDITOR_MESSAGES = {
  preparing: "正在准备图像…",
  imageFailed: "无法读取选区，请取消后重新截图",
  copied: "图片已复制",
  saved: "PNG 已保存",
  reading: "正在本机识别选区…",
  extracting: "正在取出文字…",
  noQr: "选区中未识别到二维码",
  overlayRunning: "正在识别并翻译选区…",
  overlayDone: "译文已覆盖，可撤销、复制或保存",
  overlayCancelled: "已取消",
  linkFailed: "无法打开此链接",
  textCopied: "文字已复制",
  textCopyFailed: "复制失败",
} as const;

/** What the rendered image is handed to the program for, per action; finishing copies. */
export const OUTPUT_FOR: Readonly<Record<EditorAction, string>> = {
  copy: "copy",
  save_png: "save_png",
  finish: "copy",
  pin: "pin",
  ocr: "ocr",
  qr: "ocr",
  translate: "review",
  overlay: "ocr",
};

/** An action's failure as the status shows it; "cancelled" shows nothing. */
export function actionFailure(code: string): string {
  switch (code) {
    case "no_text":
      return "选区中没有可提取的文字";
    case "source_unknown":
      return "无法识别原文语言，请先在浮窗选择源语言。";
    case "cancelled":
      return "";
    default:
      return errorMessage(code, "操作失败，请重试");
  }
}

/** Bounds as fractions of an image: what recognition answers. */
export type Fractions = Readonly<{ x: number; y: number; w: number; h: number }>;

export function parseFractions(value: unknown): Fractions | null {
  if (typeof value !== "object" || value === null) return null;
  const { x, y, w, h } = value as Record<string, unknown>;
  const all = [x, y, w, h];
  return all.every((n) => typeof n === "number" && Number.isFinite(n)) ? ({ x, y, w, h } as Fractions) : null;
}

/** What `extract_text` answers: the recognised text ("" when none) and its box, when given. */
export type ExtractedText = Readonly<{ text: string; bounds: Fractions | null }>;

export function parseExtractedText(answer: unknown): ExtractedText {
  const { text, bounds } = isRecord(answer) ? answer : {};
  return { text: typeof text === "string" ? text : "", bounds: parseFractions(bounds) };
}

/** One QR code `read_capture_qr` found: its text, and where it is when told. */
export type QrCode = Readonly<{ text: string; bounds: Fractions | null }>;

/** The codes of a `read_capture_qr` answer; entries without text are left out. */
export function parseQrCodes(answer: unknown): QrCode[] {
  return (Array.isArray(answer) ? answer : []).flatMap((code: unknown) =>
    isRecord(code) && typeof code.text === "string" ? [{ text: code.text, bounds: parseFractions(code.bounds) }] : [],
  );
}

/** Fractions of the rendered image (the crop, or the whole image) in full-image pixels. */
export function fractionsToImage(bounds: Fractions, size: { width: number; height: number }, crop: Rect | null): Rect {
  const width = crop?.width ?? size.width;
  const height = crop?.height ?? size.height;
  return {
    x: (crop?.x ?? 0) + bounds.x * width,
    y: (crop?.y ?? 0) + bounds.y * height,
    width: bounds.w * width,
    height: bounds.h * height,
  };
}

/** A QR code's text as a link to open: http or https with a host and no credentials; else null. */
export function qrLink(text: string): string | null {
  const address = text.trim();
  // The URL parser forgives "http:///path" by taking "path" as the host; a code saying that names none.
  if (!/^https?:\/\/[^/?#\\]/i.test(address)) return null;
  let url: URL;
  try {
    url = new URL(address);
  } catch {
    return null;
  }
  if (url.protocol !== "http:" && url.protocol !== "https:") return null;
  if (url.hostname === "" || url.username !== "" || url.password !== "") return null;
  return url.href;
}
