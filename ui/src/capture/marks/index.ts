// SPDX-License-Identifier: MIT
// Annotation marks over a captured image and their drawing: the record, the
// rendering of an image with its marks, bounds, hit testing for selection and
// the fitting of translated text into a box. Pure functions of their inputs.
export type {
  Mark,
  MarkKind,
  MarkOf,
  MarkFields,
  StrokeKind,
  StrokeMark,
  CoverMark,
  TextMark,
  TagMark,
  WatermarkMark,
  MosaicMark,
  Point,
  Rect,
  TextStyle,
  MaskShape,
  MaskAreaShape,
  MosaicEffect,
} from "./mark";
export { newMark, isStroke, unreachable, STROKE_KINDS, DEFAULT_STRENGTH, DEFAULT_WATERMARK_OPACITY } from "./mark";
export type { Context2D, AnyCanvas, SourceImage, TextMeasurer } from "./canvas";
export { render, encodePng } from "./render";
export { drawMark } from "./draw-mark";
export { markBounds } from "./bounds";
export { hitTest } from "./hit-test";
export { onTagDot, flipTagSide, placeTag } from "./tag";
export { fitOverlayText } from "./overlay-text";
export { contrastColor } from "./contrast";
export { mosaicStrength, pixelFactor, gaussianRadius, gaussianFactor, gaussianKernel } from "./mosaic-factors";
