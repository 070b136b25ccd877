// SPDX-License-Identifier: MIT
// The final image: the capture with every mark drawn in list order, cut to
// the crop when there is one. The editor shows it and exports it.
import type { Mark, Rect } from "./mark";
import type { AnyCanvas, SourceImage } from "./canvas";
import { context2d, imageSize, newCanvas } from "./canvas";
import { drawMark } from "./draw-mark";

/** `image` with `marks` over it, cut to `crop` (whole pixels of the image) when given. */
export function render(image: SourceImage, marks: readonly Mark[], crop?: Rect | null): AnyCanvas {
  const { width, height } = imageSize(image);
  const full = newCanvas(width, height);
  const context = context2d(full);
  context.drawImage(image, 0, 0);
  for (const mark of marks) drawMark(context, mark);
  if (!crop) return full;
  const output = newCanvas(crop.width, crop.height);
  context2d(output).drawImage(full, crop.x, crop.y, crop.width, crop.height, 0, 0, crop.width, crop.height);
  return output;
}

/** The PNG bytes of a rendered canvas. */
export async function encodePng(canvas: AnyCanvas): Promise<Blob> {
  if (!("toBlob" in canvas)) return canvas.convertToBlob({ type: "image/png" });
  return new Promise((resolve, reject) =>
    canvas.toBlob((blob) => (blob ? resolve(blob) : reject(new Error("png_encode_failed"))), "image/png"),
  );
}
