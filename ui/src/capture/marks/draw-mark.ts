// SPDX-License-Identifier: MIT
// Draws one mark of any kind over what the canvas already shows.
import { isStroke, unreachable, type Mark, type StrokeMark } from "./mark";
import type { Context2D } from "./canvas";
import { drawMosaic } from "./mosaic";
import { drawStroke } from "./stroke";
import { drawTag } from "./tag";
import { drawText } from "./text-mark";
import { drawWatermark } from "./watermark";
import { rectOfEnds, widenToPixels } from "./rect";

/**
 * Draws `mark` on a canvas that holds the image at its own size, untransformed:
 * mosaics read the pixels beneath them and a watermark spans the whole canvas.
 */
export function drawMark(context: Context2D, mark: Mark): void {
  context.save();
  context.fillStyle = context.strokeStyle = mark.color;
  context.lineJoin = context.lineCap = "round";
  context.lineWidth = mark.width;
  if (isStroke(mark)) drawStroke(context, mark);
  else drawFilled(context, mark);
  context.restore();
}

/** The kinds that are not stroked along a path. */
function drawFilled(context: Context2D, mark: Exclude<Mark, StrokeMark>): void {
  switch (mark.kind) {
    case "cover": {
      const box = widenToPixels(rectOfEnds(mark.points));
      context.fillRect(box.x, box.y, box.width, box.height);
      return;
    }
    case "text":
      return drawText(context, mark);
    case "tag":
      return drawTag(context, mark);
    case "watermark":
      return drawWatermark(context, mark);
    case "mosaic":
      return drawMosaic(context, mark);
    default:
      return unreachable(mark);
  }
}
