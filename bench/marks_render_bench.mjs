// SPDX-License-Identifier: MIT
// The capture editor's rendering: a 1920 × 1080 capture with 50 annotation
// marks (two mosaics, one pixelating brush and one Gaussian area, among shapes,
// strokes, texts, tags and a watermark), drawn in Debian's Chromium. Each run
// ends with reading a pixel back, so the canvas has done all its drawing.
// Usage: node bench/marks_render_bench.mjs [runs]
import { launchBrowser } from "../ui/e2e/harness.mjs";
import { openMarksPage } from "../ui/e2e/marks-page.mjs";

const runs = Number(process.argv[2] ?? 30);
const browser = await launchBrowser();
try {
  const page = await openMarksPage(await browser.newContext());
  const times = await page.evaluate(async (runs) => {
    const { newMark, render } = window.marks;
    const width = 1920;
    const height = 1080;
    const source = new OffscreenCanvas(width, height);
    const context = source.getContext("2d");
    // Something like a screen: bands of colour with text over them.
    for (let y = 0; y < height; y += 40) {
      context.fillStyle = `hsl(${(y / 4) % 360} 40% ${70 + (y % 80) / 8}%)`;
      context.fillRect(0, y, width, 40);
      context.fillStyle = "#202020";
      context.font = `16px "Noto Sans CJK SC"`;
      context.fillText("截图里的一行文字 and some English words 1234567890 ".repeat(4), 8, y + 26);
    }
    const image = await createImageBitmap(source);
    const at = (x, y) => ({ x, y });
    const kinds = ["rect", "ellipse", "line", "arrow", "pen", "highlight", "text", "tag", "cover"];
    const marks = [
      newMark("mosaic", { maskShape: "brush", effect: "pixel", width: 16, points: Array.from({ length: 40 }, (_, i) => at(200 + 15 * i, 300 + 40 * Math.sin(i / 4))) }),
      newMark("mosaic", { maskShape: "area", maskAreaShape: "rounded", effect: "gaussian", strength: 50, points: [at(1100, 500), at(1500, 800)] }),
      newMark("watermark", { text: "内部资料 请勿外传", font: 28, watermarkOpacity: 30, color: "#242628", points: [at(0, 0)] }),
    ];
    for (let i = 0; marks.length < 50; i++) {
      const kind = kinds[i % kinds.length];
      const x = 60 + ((i * 173) % 1700);
      const y = 60 + ((i * 97) % 900);
      const points = kind === "pen" || kind === "highlight"
        ? Array.from({ length: 30 }, (_, k) => at(x + 6 * k, y + 20 * Math.sin(k / 3)))
        : [at(x, y), at(x + 160, y + 90)];
      marks.push(newMark(kind, { points, text: `标注 ${i}`, textStyle: ["plain", "solid", "outline"][i % 3] }));
    }
    const times = [];
    for (let run = 0; run < runs + 2; run++) {
      const start = performance.now();
      const output = render(image, marks);
      output.getContext("2d").getImageData(0, 0, 1, 1);
      // The first two runs warm the page up.
      if (run >= 2) times.push(performance.now() - start);
    }
    return times;
  }, runs);
  const sorted = [...times].sort((a, b) => a - b);
  const round = (ms) => +ms.toFixed(1);
  console.log(
    JSON.stringify({
      marks_render_1080p_50_marks_ms: { runs, median: round(sorted[sorted.length >> 1]), slowest: round(sorted[sorted.length - 1]) },
    }),
  );
} finally {
  await browser.close();
}
