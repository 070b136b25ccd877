// SPDX-License-Identifier: MIT
// Draws one mark of any kind over what the canvas already shows.
import type { Mark } from "./mark";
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
  switch (mark.kind) {
    case "rect":
    case "ellipse":
    case "line":
    case "arrow":
    case "pen":
    case "highlight":
      drawStroke(context, mark);
      break;
    case "cover": {
      const box = widenToPixels(rectOfEnds(mark.points));
      context.fillRect(box.x, box.y, box.width, box.height);
      break;
    }
    case "text":
      drawText(context, mark);
      break;
    case "tag":
      drawTag(context, mark);
      break;
    case "watermark":
      drawWatermark(context, mark);
      break;
    case "mosaic":
      drawMosaic(context, mark);
      break;
    default:
      unknownKind(mark.kind);
  }
  context.restore();
}

/** Fails to compile when a kind is added without its drawing. */
function unknownKind(kind: never): void {
  void kind;
}
