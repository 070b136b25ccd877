// SPDX-License-Identifier: MIT
// The capture editor's tools, the settings the next mark is made with, how
// those settings become a mark and are read back from one, and which options
// each tool and selected mark offers.

import {
  DEFAULT_WATERMARK_OPACITY,
  isStroke,
  newMark,
  STROKE_KINDS,
  unreachable,
  type Mark,
  type MarkKind,
  type MaskAreaShape,
  type MaskShape,
  type MosaicEffect,
  type Point,
  type TagMark,
  type TextMark,
  type TextStyle,
  type WatermarkMark,
} from "../capture/marks";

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

/** The kinds a drag makes; text, tags and the watermark are typed into a field instead. */
export type DrawnKind = Exclude<MarkKind, "text" | "tag" | "watermark">;

/** A new mark of a drawn kind over `points`, made with `settings`: a mosaic's size is its width. */
export function drawnMark(kind: DrawnKind, settings: ToolSettings, points: readonly Point[]): Mark {
  const { color, width, font } = settings;
  if (kind !== "mosaic") return newMark(kind, { color, width, font, points });
  const { mosaicSize, maskShape, maskAreaShape, effect, strength } = settings;
  return newMark("mosaic", { color, width: mosaicSize, font, points, maskShape, maskAreaShape, effect, strength });
}

/** A new text or tag with the typed `text` at `at`, made with `settings`. */
export function typedMark(kind: "text" | "tag", settings: ToolSettings, at: Point, text: string): TextMark | TagMark {
  const { color, font } = settings;
  if (kind === "tag") return newMark("tag", { text, color, font, points: [at] });
  return newMark("text", { text, color, font, points: [at], textStyle: settings.textStyle });
}

/**
 * `mark` with the settings in `fields` applied, as far as its kind has them:
 * a colour recolours a tag's pointer and dot, leaving its label's colour.
 */
export function applySettings(mark: Mark, fields: Partial<ToolSettings>): Mark {
  const { color, width, font, textStyle, maskShape, maskAreaShape, effect, strength, mosaicSize } = fields;
  const shared = {
    ...(width !== undefined ? { width } : {}),
    ...(font !== undefined ? { font } : {}),
  };
  const colored = color !== undefined ? { color } : {};
  if (isStroke(mark)) return { ...mark, ...colored, ...shared };
  switch (mark.kind) {
    case "tag":
      return { ...mark, ...(color !== undefined ? { tagColor: color } : {}), ...shared };
    case "text":
      return { ...mark, ...colored, ...shared, ...(textStyle !== undefined ? { textStyle } : {}) };
    case "mosaic":
      return {
        ...mark,
        ...colored,
        ...shared,
        ...(mosaicSize !== undefined ? { width: mosaicSize } : {}),
        ...(maskShape !== undefined ? { maskShape } : {}),
        ...(maskAreaShape !== undefined ? { maskAreaShape } : {}),
        ...(effect !== undefined ? { effect } : {}),
        ...(strength !== undefined ? { strength } : {}),
      };
    case "cover":
    case "watermark":
      return { ...mark, ...colored, ...shared };
    default:
      return unreachable(mark);
  }
}

/** The settings a selected mark shows, read back from the mark; what its kind has not comes from `fallback`. */
export function settingsOf(mark: Mark, fallback: ToolSettings): ToolSettings {
  const read = { ...fallback, color: mark.color, width: mark.width, font: mark.font };
  if (isStroke(mark)) return read;
  switch (mark.kind) {
    case "tag":
      return { ...read, color: mark.tagColor ?? mark.color };
    case "text":
      return { ...read, textStyle: mark.textStyle ?? fallback.textStyle };
    case "mosaic":
      return {
        ...read,
        width: fallback.width,
        mosaicSize: mark.width,
        maskShape: mark.maskShape ?? fallback.maskShape,
        maskAreaShape: mark.maskAreaShape ?? fallback.maskAreaShape,
        effect: mark.effect ?? fallback.effect,
        strength: mark.strength ?? fallback.strength,
      };
    case "cover":
    case "watermark":
      return read;
    default:
      return unreachable(mark);
  }
}

/** The watermark tool's settings: one watermark per image, edited as a draft until kept. */
export type WatermarkDraft = Readonly<{ text: string; opacity: number; color: string }>;

/** The one watermark a draft stands for, tiled from the image's corner. */
export function watermarkMark(draft: WatermarkDraft): WatermarkMark {
  return newMark("watermark", { text: draft.text, watermarkOpacity: draft.opacity, color: draft.color, points: [{ x: 0, y: 0 }] });
}

/** The draft for `marks`' watermark, or a blank one in the tool's colour when there is none. */
export function watermarkDraftOf(marks: readonly Mark[], settings: ToolSettings): WatermarkDraft {
  const stored = storedWatermark(marks);
  return stored
    ? { text: stored.text ?? "", opacity: stored.watermarkOpacity ?? DEFAULT_WATERMARK_OPACITY, color: stored.color }
    : { text: "", opacity: DEFAULT_WATERMARK_OPACITY, color: settings.color };
}

/** Whether `draft` would store what `marks` already hold: the same watermark, or none for a blank draft. */
export function draftIsStored(marks: readonly Mark[], draft: WatermarkDraft): boolean {
  const stored = storedWatermark(marks);
  if (draft.text.trim() === "") return stored === undefined;
  return stored?.text === draft.text && stored.watermarkOpacity === draft.opacity && stored.color === draft.color;
}

function storedWatermark(marks: readonly Mark[]): WatermarkMark | undefined {
  return marks.find((mark): mark is WatermarkMark => mark.kind === "watermark");
}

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

export function optionGroups(kind: MarkKind): OptionGroups {
  return {
    mosaic: kind === "mosaic",
    textStyle: kind === "text",
    lineWidth: (STROKE_KINDS as readonly MarkKind[]).includes(kind),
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
