// SPDX-License-Identifier: MIT
// A tag: a label box beside its point, joined to it by a pointer line ending
// in a dot. Clicking the dot flips the label to the other side.
import type { Mark, Point, Rect, TagMark } from "./mark";
import type { Context2D, TextMeasurer } from "./canvas";
import { contrastColor } from "./contrast";
import { distance } from "./distance";
import { markFont } from "./text-font";
import { measure } from "./text-box";

export type TagLayout = Readonly<{
  point: Point;
  box: Rect;
  /** Where the pointer line meets the box. */
  pointerEnd: Point;
  dotRadius: number;
  lineWidth: number;
  cornerRadius: number;
  textX: number;
}>;

/** The geometry of a tag whose text is `textWidth` pixels wide. */
export function tagLayout(mark: TagMark, textWidth: number): TagLayout {
  const point = mark.points[0] ?? { x: 0, y: 0 };
  const font = mark.font;
  const gap = 0.4 * font;
  const margin = 0.25 * font;
  const width = textWidth + 2 * margin;
  const height = 1.25 * font;
  const left = mark.tagSide === "left";
  const x = left ? point.x - gap - width : point.x + gap;
  return {
    point,
    box: { x, y: point.y - height / 2, width, height },
    pointerEnd: { x: left ? point.x - gap : point.x + gap, y: point.y },
    dotRadius: 0.16 * font,
    lineWidth: Math.max(1, 0.07 * font),
    cornerRadius: 0.18 * font,
    textX: x + margin,
  };
}

export function measuredTagLayout(measurer: TextMeasurer, mark: TagMark): TagLayout {
  return tagLayout(mark, measure(measurer, mark.text ?? "", mark.font).width);
}

export function drawTag(context: Context2D, mark: TagMark): void {
  const layout = measuredTagLayout(context, mark);
  const { point, box, pointerEnd } = layout;
  context.strokeStyle = context.fillStyle = mark.tagColor ?? mark.color;
  context.lineWidth = layout.lineWidth;
  context.beginPath();
  context.moveTo(point.x, point.y);
  context.lineTo(pointerEnd.x, pointerEnd.y);
  context.stroke();
  context.beginPath();
  context.arc(point.x, point.y, layout.dotRadius, 0, 2 * Math.PI);
  context.fill();
  context.fillStyle = mark.color;
  context.beginPath();
  context.roundRect(box.x, box.y, box.width, box.height, layout.cornerRadius);
  context.fill();
  context.fillStyle = contrastColor(mark.color);
  context.font = markFont(mark.font);
  context.textBaseline = "middle";
  context.fillText(mark.text ?? "", layout.textX, point.y);
}

/** Whether `point` is on the dot of a tag: within 0.16 × font + `tolerance` of its point. */
export function onTagDot(mark: Mark, point: Point, tolerance: number): boolean {
  const dot = mark.points[0];
  return mark.kind === "tag" && dot !== undefined && distance(dot, point) <= 0.16 * mark.font + tolerance;
}

/** The same tag with its label on the other side of its point. */
export function flipTagSide(mark: TagMark): TagMark {
  const { tagSide, ...rest } = mark;
  return tagSide === "left" ? rest : { ...rest, tagSide: "left" };
}

/** A new tag placed so that its label stays left of `rightEdge` (the image's or the crop's): opened to the left when it would cross it. */
export function placeTag(measurer: TextMeasurer, mark: TagMark, rightEdge: number): TagMark {
  const { box } = measuredTagLayout(measurer, { ...mark, tagSide: undefined });
  return box.x + box.width > rightEdge ? { ...mark, tagSide: "left" } : mark;
}
