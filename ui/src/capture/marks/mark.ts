// SPDX-License-Identifier: MIT
// An annotation over a captured image: plain data, every coordinate in pixels
// of the full captured image, so a later crop never moves a mark.

export type Point = Readonly<{ x: number; y: number }>;
/** An axis-aligned rectangle in image pixels. */
export type Rect = Readonly<{ x: number; y: number; width: number; height: number }>;

export type TextStyle = "plain" | "solid" | "outline";
export type MaskShape = "brush" | "area";
export type MaskAreaShape = "rectangle" | "ellipse" | "rounded";
export type MosaicEffect = "pixel" | "gaussian";

/** The kinds stroked along a path: shapes by their first and last point, pen-like kinds along all. */
export type StrokeKind = "rect" | "ellipse" | "line" | "arrow" | "pen" | "highlight";

/**
 * What every mark carries. A mark keeps the colour, width and font the tool
 * had when it was made, whether or not its kind draws with them, so that a
 * mark handed in from outside (a test page, a benchmark) has one shape.
 */
type MarkBase = Readonly<{
  id: string;
  /** Shapes use the first and last; pen-like kinds and brushes all; text, tag and watermark one. */
  points: readonly Point[];
  /** Any CSS colour. */
  color: string;
  /** Line width; for a mosaic its grain or brush size. */
  width: number;
  /** Font size in pixels. */
  font: number;
}>;

// The kind-specific fields stay optional: marks made elsewhere may leave them
// out, and drawing falls back to the same defaults `newMark` fills in.
export type StrokeMark = MarkBase & Readonly<{ kind: StrokeKind }>;
export type CoverMark = MarkBase & Readonly<{ kind: "cover" }>;
export type TextMark = MarkBase & Readonly<{ kind: "text"; text?: string; textStyle?: TextStyle }>;
export type TagMark = MarkBase &
  Readonly<{
    kind: "tag";
    text?: string;
    /** Absent means the label sits to the right of its point. */
    tagSide?: "left";
    /** The pointer line and dot, when they differ from the label's colour. */
    tagColor?: string;
  }>;
export type WatermarkMark = MarkBase &
  Readonly<{
    kind: "watermark";
    text?: string;
    /** 1–100. */
    watermarkOpacity?: number;
  }>;
export type MosaicMark = MarkBase &
  Readonly<{
    kind: "mosaic";
    maskShape?: MaskShape;
    maskAreaShape?: MaskAreaShape;
    effect?: MosaicEffect;
    /** 1–100. */
    strength?: number;
  }>;

export type Mark = StrokeMark | CoverMark | TextMark | TagMark | WatermarkMark | MosaicMark;
export type MarkKind = Mark["kind"];
/** The mark of one kind (or of any of several). */
export type MarkOf<K extends MarkKind> = Mark & Readonly<{ kind: K }>;
/** What may be given for a new mark of a kind; for every kind at once, whatever one of them takes. */
export type MarkFields<K extends MarkKind = MarkKind> = K extends MarkKind ? Partial<Omit<MarkOf<K>, "kind">> : never;

export const STROKE_KINDS: readonly StrokeKind[] = ["rect", "ellipse", "line", "arrow", "pen", "highlight"];

export function isStroke(mark: Mark): mark is StrokeMark {
  return (STROKE_KINDS as readonly MarkKind[]).includes(mark.kind);
}

/** Fails to compile when a switch over kinds misses one; a kind from outside that is none of them lands here. */
export function unreachable(value: never): never {
  throw new Error(`unknown mark kind: ${JSON.stringify(value)}`);
}

export const DEFAULT_STRENGTH = 50;
export const DEFAULT_WATERMARK_OPACITY = 30;

/** What a new mark of a kind starts with beyond the editor's tool defaults. */
const KIND_DEFAULTS: { readonly [K in MarkKind]?: MarkFields<K> } = {
  text: { text: "", textStyle: "plain" },
  tag: { text: "" },
  watermark: { text: "", watermarkOpacity: DEFAULT_WATERMARK_OPACITY },
  mosaic: { width: 16, maskShape: "brush", maskAreaShape: "rectangle", effect: "pixel", strength: DEFAULT_STRENGTH },
};

/** A mark of `kind` with a fresh identifier; `fields` override the defaults. */
export function newMark<K extends MarkKind>(kind: K, fields?: NoInfer<MarkFields<K>>): MarkOf<K> {
  return {
    id: crypto.randomUUID(),
    points: [],
    color: "#df583a",
    width: 4,
    font: 30,
    ...KIND_DEFAULTS[kind],
    ...fields,
    kind,
  } as MarkOf<K>;
}
