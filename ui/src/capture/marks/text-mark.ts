// SPDX-License-Identifier: MIT
// A text mark in one of its styles: plain letters in the colour, letters on a
// filled box, or outlined letters.
import type { TextMark } from "./mark";
import type { Context2D } from "./canvas";
import { contrastColor } from "./contrast";
import { markFont } from "./text-font";
import { textBox } from "./text-box";

export function drawText(context: Context2D, mark: TextMark): void {
  const text = mark.text ?? "";
  const origin = mark.points[0];
  if (!origin) return;
  const style = mark.textStyle ?? "plain";
  if (style === "plain") {
    context.font = markFont(mark.font);
    context.textBaseline = "top";
    context.fillText(text, origin.x, origin.y);
    return;
  }
  const box = textBox(context, mark);
  context.font = markFont(mark.font);
  context.textBaseline = "alphabetic";
  if (style === "solid") {
    context.fillRect(box.x, box.y, box.width, box.height);
  } else {
    context.lineWidth = Math.max(2, 0.14 * mark.font);
    context.strokeText(text, box.textX, box.baseline);
  }
  context.fillStyle = contrastColor(mark.color);
  context.fillText(text, box.textX, box.baseline);
}
