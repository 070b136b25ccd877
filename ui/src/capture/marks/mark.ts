// SPDX-License-Identifier: MIT
// An annotation over a captured image: plain data, every coordinate in pixels
// of the full captured image, so a later crop never moves a mark.

export type Point = Readonly<{ x: number; y: number }>;
/** An axis-aligned rectangle in image pixels. */
export type Rect = Readonly<{ x: number; y: number; width: number; height: number }>;

export type MarkKind =
  | "rect"
  | "ellipse"
  | "line"
  | "arrow"
  | "pen"
  | "text"
  | "tag"
  | "mosaic"
  | "highlight"
  | "watermark"
  | "cover";
export type TextStyle = "plain" | "solid" | "outline";
export type MaskShape = "brush" | "area";
export type MaskAreaShape = "rectangle" | "ellipse" | "rounded";
export type MosaicEffect = "pixel" | "gaussian";

export type Mark = Readonly<{
  id: string;
  kind: MarkKind;
  /** Shapes use the first and last; pen-like kinds all; text, tag and watermark one. */
  points: readonly Point[];
  /** Any CSS colour. */
  color: string;
  /** Line width; for a mosaic its grain or brush size. */
  width: number;
  /** Font size in pixels. */
  font: number;
  text?: string;
  textStyle?: TextStyle;
  /** Absent means the label sits to the right of its point. */
  tagSide?: "left";
  /** The pointer line and dot, when they differ from the label's colour. */
  tagColor?: string;
  maskShape?: MaskShape;
  maskAreaShape?: MaskAreaShape;
  effect?: MosaicEffect;
  /** 1–100. */
  strength?: number;
  /** 1–100. */
  watermarkOpacity?: number;
}>;

export const DEFAULT_STRENGTH = 50;
export const DEFAULT_WATERMARK_OPACITY = 30;

/** What a new mark of a kind starts with beyond the editor's tool defaults. */
const KIND_DEFAULTS: Partial<Record<MarkKind, Partial<Mark>>> = {
  text: { text: "", textStyle: "plain" },
  tag: { text: "" },
  watermark: { text: "", watermarkOpacity: DEFAULT_WATERMARK_OPACITY },
  mosaic: { width: 16, maskShape: "brush", maskAreaShape: "rectangle", effect: "pixel", strength: DEFAULT_STRENGTH },
};

/** A mark of `kind` with a fresh identifier; `fields` override the defaults. */
export function newMark(kind: MarkKind, fields: Partial<Omit<Mark, "kind">> = {}): Mark {
  return {
    id: crypto.randomUUID(),
    points: [],
    color: "#df583a",
    width: 4,
    font: 30,
    ...KIND_DEFAULTS[kind],
    ...fields,
    kind,
  };
}
