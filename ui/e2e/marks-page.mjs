// SPDX-License-Identifier: MIT
// A blank Chromium page holding the annotation marks module as `window.marks`
// and `window.renderPixels`, for the rendering tests and the benchmark: the
// module is bundled from its sources on the spot, so it is always the current one.
import { fileURLToPath } from "node:url";
import { build } from "vite";

const ui = fileURLToPath(new URL("..", import.meta.url));

async function bundleMarks() {
  const result = await build({
    configFile: false,
    logLevel: "warn",
    root: ui,
    build: {
      write: false,
      target: "es2022",
      minify: false,
      lib: { entry: "src/capture/marks/index.ts", formats: ["iife"], name: "marks", fileName: () => "marks.js" },
    },
  });
  const [output] = Array.isArray(result) ? result : [result];
  return output.output[0].code;
}

/**
 * renderPixels({ width, height, pixels }, marks, crop) renders an image made of
 * the given RGBA bytes with `marks` and gives the result the same way.
 */
function defineRenderPixels() {
  window.renderPixels = async (image, marks, crop) => {
    const source = new ImageData(new Uint8ClampedArray(image.pixels), image.width, image.height);
    const bitmap = await createImageBitmap(source);
    const canvas = window.marks.render(bitmap, marks, crop);
    const data = canvas.getContext("2d").getImageData(0, 0, canvas.width, canvas.height).data;
    return { width: canvas.width, height: canvas.height, pixels: Array.from(data) };
  };
}

/** A new page of `context` with the module loaded and the page's CJK face ready. */
export async function openMarksPage(context) {
  const code = await bundleMarks();
  const page = await context.newPage();
  // Served as from loopback, a secure origin, as the program's own page is: identifiers come from crypto.randomUUID.
  await page.route("http://localhost/marks", (route) =>
    route.fulfill({ contentType: "text/html", body: "<!doctype html><meta charset=utf-8><body></body>" }),
  );
  await page.goto("http://localhost/marks");
  await page.addScriptTag({ content: code });
  await page.evaluate(defineRenderPixels);
  // A face is loaded on first use; measuring before then would use the fallback's widths.
  await page.evaluate(() => document.fonts.load(`20px "Noto Sans CJK SC"`, "标注"));
  return page;
}
