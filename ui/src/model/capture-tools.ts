// SPDX-License-Identifier: MIT
// The capture editor's tools, the settings the next mark is made with, and
// which options each tool and selected mark offers.

import type { MarkKind, MaskAreaShape, MaskShape, MosaicEffect, TextStyle } from "../capture/marks";

/** A drawing tool makes marks of its kind; "select" picks and moves marks; "crop" cuts the image. */
export type Tool = MarkKind | "select" | "crop";

export const TOOLS: readonly Tool[] = [
  "rect", "ellipse", "line", "arrow", "pen", "text", "tag", "mosaic", "highlight", "watermark", "select", "cover", "crop",
];

export function isTool(value: string): value is Tool {
  return (TOOLS as readonly string[]).includes(value);
}

/** The settings the next mark is made with. */
export type ToolSettings = Readonly<{
  color: string;
  width: number;
  font: number;
  textStyle: TextStyle;
  maskShape: MaskShape;
  maskAreaShape: MaskAreaShape;
  effect: MosaicEffect;
  strength: number;
  mosaicSize: number;
}>;

export const TOOL_DEFAULTS: ToolSettings = {
  color: "#df583a",
  width: 4,
  font: 30,
  textStyle: "plain",
  maskShape: "brush",
  maskAreaShape: "rectangle",
  effect: "pixel",
  strength: 50,
  mosaicSize: 16,
};

export type Swatch = Readonly<{ name: string; color: string }>;

export const SWATCHES: readonly Swatch[] = [
  { name: "朱红", color: "#df583a" },
  { name: "金黄", color: "#f5b635" },
  { name: "草绿", color: "#33916e" },
  { name: "蓝色", color: "#367bc9" },
  { name: "白色", color: "#ffffff" },
  { name: "墨黑", color: "#242628" },
];

/** The check mark on a chosen swatch: dark on the light ones. */
export function checkColor(color: string): string {
  return color === "#ffffff" || color === "#f5b635" ? "#202422" : "#ffffff";
}

export const LINE_WIDTHS = [2, 4, 8, 16] as const;
export const MOSAIC_SIZES = [8, 16, 32, 64] as const;
export const FONT_SIZES = [18, 24, 30, 48, 72] as const;

/** What the options bar shows for a kind of mark (the tool's, or the selected mark's). */
export type OptionGroups = Readonly<{
  mosaic: boolean;
  textStyle: boolean;
  lineWidth: boolean;
  colors: boolean;
  font: boolean;
}>;

const STROKED: readonly string[] = ["rect", "ellipse", "line", "arrow", "pen", "highlight"];

export function optionGroups(kind: MarkKind): OptionGroups {
  return {
    mosaic: kind === "mosaic",
    textStyle: kind === "text",
    lineWidth: STROKED.includes(kind),
    colors: kind !== "mosaic" && kind !== "watermark",
    font: kind === "text" || kind === "tag",
  };
}

/** The size strip's title for a mosaic: a Gaussian brush's size is its radius. */
export function mosaicSizeTitle(effect: MosaicEffect, maskShape: MaskShape, size: number): string {
  return effect === "gaussian" && maskShape === "brush" ? `涂抹半径 ${size} 像素` : `马赛克颗粒 ${size} 像素`;
}

/** Whether a mosaic shows its size strip: pixel grains or a brush have a size, a Gaussian area has none. */
export function showsMosaicSize(effect: MosaicEffect, maskShape: MaskShape): boolean {
  return effect === "pixel" || maskShape === "brush";
}

/** An editor action that an overlay entry runs once the image is shown. */
export type EditorAction = "copy" | "save_png" | "finish" | "pin" | "ocr" | "qr" | "translate" | "overlay";

/** Where an overlay entry starts the editor: its tool, and the action it runs at once. */
export function entryStart(entry: string): { tool: Tool; action: EditorAction | null } {
  switch (entry) {
    case "overlay":
    case "translate":
    case "qr":
      return { tool: "select", action: entry };
    case "review":
      return { tool: "select", action: "ocr" };
    default:
      return { tool: isTool(entry) ? entry : "select", action: null };
  }
}
