// SPDX-License-Identifier: MIT
// The capture control's decisions as plain data: what a capture answer holds,
// which entries finish without the editor and what each outcome says.

/** What `start_capture` answers: the held image and how the overlay was left. */
export type CaptureResult = Readonly<{
  imageId: string;
  editable: boolean;
  /** The overlay toolbar's entry the user chose ("select" when none). */
  entry: string;
  toolbarAbove: boolean;
  /** Points between the region's right edge and the editor's, less the editor's margin. */
  rightInset: number;
}>;

/** Reads a `start_capture` answer; null when it is not one. */
export function parseCaptureResult(answer: unknown): CaptureResult | null {
  if (typeof answer !== "object" || answer === null) return null;
  const { imageId, editable, entry, toolbarAbove, rightInset } = answer as Record<string, unknown>;
  if (typeof imageId !== "string" || imageId === "") return null;
  return {
    imageId,
    editable: editable === true,
    entry: typeof entry === "string" && entry !== "" ? entry : "select",
    toolbarAbove: toolbarAbove === true,
    rightInset: typeof rightInset === "number" && Number.isFinite(rightInset) ? Math.max(0, rightInset) : 0,
  };
}

export type ExportAction = "copy" | "finish" | "pin" | "save_png";

/** What each export says once done: "finish" saves into the capture folder. */
export const EXPORT_DONE: Readonly<Record<ExportAction, string>> = {
  copy: "图片已复制",
  pin: "贴图已置顶",
  finish: "PNG 已保存",
  save_png: "PNG 已保存",
};

/** An overlay entry that is an export needs no editor. */
export function quickAction(entry: string): ExportAction | null {
  return Object.hasOwn(EXPORT_DONE, entry) ? (entry as ExportAction) : null;
}

export const CAPTURE_MESSAGES = {
  exportFailed: "图片导出失败，请重新选择区域。",
  captureFailed: "截图失败，请重新选择区域。",
  resumeFailed: "截图已失效，请重新截图",
  noText: "选区中没有可提取的文字，请重新截图。",
  extractFailed: "提取失败，请重试或输入原文。",
  extractedForReview: "已提取，请核对原文后按 Enter 翻译",
  extracted: "已提取，可修改、复制或翻译",
} as const;

/** How a failed `start_capture` shows: the screen guide, nothing at all, or a message. */
export function startFailure(code: string): { guide: true } | { status: string } {
  if (code === "permission_denied" || code === "permission_requested") return { guide: true };
  return { status: code === "cancelled" ? "" : CAPTURE_MESSAGES.captureFailed };
}

/** The status line after an export: "cancelled" (a closed save dialog) says nothing. */
export function exportFailure(code: string): string {
  return code === "cancelled" ? "" : CAPTURE_MESSAGES.exportFailed;
}

export function extractFailure(code: string): string {
  return code === "no_text" ? CAPTURE_MESSAGES.noText : CAPTURE_MESSAGES.extractFailed;
}
