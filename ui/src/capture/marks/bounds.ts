// SPDX-License-Identifier: MIT
// The extent of a mark, which selection outlines and hit testing uses for
// the kinds that are filled rather than stroked.
import { isStroke, unreachable, type Mark, type Rect } from "./mark";
import type { TextMeasurer } from "./canvas";
import { mosaicBox } from "./mosaic";
import { rectOfPoints, union } from "./rect";
import { measuredTagLayout } from "./tag";
import { textBox } from "./text-box";
import { WATERMARK_WEIGHT } from "./watermark";

export function markBounds(measurer: TextMeasurer, mark: Mark): Rect {
  if (isStroke(mark)) return rectOfPoints(mark.points);
  switch (mark.kind) {
    case "text":
    case "watermark": {
      const { x, y, width, height } = textBox(measurer, mark, mark.kind === "watermark" ? WATERMARK_WEIGHT : undefined);
      return { x, y, width, height };
    }
    case "tag": {
      const { box, point } = measuredTagLayout(measurer, mark);
      return union(box, rectOfPoints([point]));
    }
    case "mosaic":
      return mosaicBox(mark);
    case "cover":
      return rectOfPoints(mark.points);
    default:
      return unreachable(mark);
  }
}
