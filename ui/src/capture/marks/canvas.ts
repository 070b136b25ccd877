// SPDX-License-Identifier: MIT
// The canvases marks draw on: a page canvas or an offscreen one, whichever the
// context offers, so the same drawing serves the editor and a worker.

export type AnyCanvas = HTMLCanvasElement | OffscreenCanvas;
export type Context2D = CanvasRenderingContext2D | OffscreenCanvasRenderingContext2D;
/** What text layout needs of a context: its font and its measure. */
export type TextMeasurer = { font: string; measureText(text: string): TextMetrics };
export type SourceImage = ImageBitmap | HTMLImageElement | HTMLCanvasElement | OffscreenCanvas;

/** A blank canvas; a page canvas where there is a document, since only that one is shown and sized by CSS. */
export function newCanvas(width: number, height: number): AnyCanvas {
  if (typeof document !== "undefined") {
    const canvas = document.createElement("canvas");
    canvas.width = width;
    canvas.height = height;
    return canvas;
  }
  return new OffscreenCanvas(width, height);
}

export function context2d(canvas: AnyCanvas): Context2D {
  // Every canvas here is made by newCanvas or handed in fresh; a 2D context is
  // only refused to a canvas already holding another kind.
  const context = canvas.getContext("2d") as Context2D | null;
  if (!context) throw new Error("canvas has another kind of context");
  return context;
}

/** The pixel size of an image as drawn at scale 1. */
export function imageSize(image: SourceImage): { width: number; height: number } {
  if (typeof HTMLImageElement !== "undefined" && image instanceof HTMLImageElement) {
    return { width: image.naturalWidth, height: image.naturalHeight };
  }
  return { width: image.width, height: image.height };
}
