// SPDX-License-Identifier: MIT
// Annotation marks drawn by Chromium's canvas, each compared pixel by pixel
// with a reference the test computes itself from the geometry of the mark:
// a stroke of width w with round joins covers the points within w/2 of its
// path, a cover fills whole pixels, a highlighter blends at 38 %, a mosaic
// keeps every pixel outside its mask. Anti-aliased rims are left out.
import assert from "node:assert/strict";
import { after, before, describe, it } from "node:test";
import { launchBrowser } from "./harness.mjs";
import { openMarksPage } from "./marks-page.mjs";

let browser;
let page;
before(async () => {
  browser = await launchBrowser();
  page = await openMarksPage(await browser.newContext());
});
after(async () => browser?.close());

/** An opaque image whose pixel (x, y) is `color(x, y)`. */
function makeImage(width, height, color) {
  const pixels = [];
  for (let y = 0; y < height; y++) for (let x = 0; x < width; x++) pixels.push(...color(x, y), 255);
  return { width, height, pixels };
}
const gradient = makeImage(96, 64, (x, y) => [40 + 2 * x, 30 + 3 * y, 128]);
const white = (width, height) => makeImage(width, height, () => [255, 255, 255]);
const pixelAt = (image, x, y) => image.pixels.slice((y * image.width + x) * 4, (y * image.width + x) * 4 + 3);
const hex = (color) => [1, 3, 5].map((at) => parseInt(color.slice(at, at + 2), 16));
const blend = (over, under, alpha) => over.map((value, channel) => alpha * value + (1 - alpha) * under[channel]);

async function render(image, marks, crop) {
  return page.evaluate(([image, marks, crop]) => window.renderPixels(image, marks, crop), [image, marks, crop ?? null]);
}

/**
 * Compares every pixel of `actual` with `expect(x, y)`: null leaves the pixel
 * out, else [colour, tolerance]. Reports the first few differences.
 */
function assertPixels(actual, expect) {
  const wrong = [];
  let compared = 0;
  for (let y = 0; y < actual.height; y++) {
    for (let x = 0; x < actual.width; x++) {
      const expected = expect(x, y);
      if (!expected) continue;
      compared++;
      const [color, tolerance] = expected;
      const got = pixelAt(actual, x, y);
      if (got.some((value, channel) => Math.abs(value - color[channel]) > tolerance)) {
        wrong.push(`(${x},${y}) ${got} ≠ ${color.map(Math.round)}`);
      }
    }
  }
  assert.ok(compared > 0, "no pixel compared");
  assert.deepEqual(wrong.slice(0, 8), [], `${wrong.length} of ${compared} pixels differ`);
}

function distanceToSegment(px, py, [ax, ay], [bx, by]) {
  const dx = bx - ax;
  const dy = by - ay;
  const t = dx === 0 && dy === 0 ? 0 : Math.max(0, Math.min(1, ((px - ax) * dx + (py - ay) * dy) / (dx * dx + dy * dy)));
  return Math.hypot(px - ax - t * dx, py - ay - t * dy);
}
function distanceToPath(px, py, paths) {
  let nearest = Infinity;
  for (const path of paths) {
    for (let i = 1; i < path.length; i++) nearest = Math.min(nearest, distanceToSegment(px, py, path[i - 1], path[i]));
  }
  return nearest;
}
const ellipsePath = (cx, cy, rx, ry) =>
  Array.from({ length: 721 }, (_, i) => [cx + rx * Math.cos((i * Math.PI) / 360), cy + ry * Math.sin((i * Math.PI) / 360)]);

/** Expected pixels of a stroke along `paths` of `width` in `color` at `alpha` over `image`; rims left out. */
function strokeReference(image, paths, width, color, alpha = 1) {
  return (x, y) => {
    const reach = distanceToPath(x + 0.5, y + 0.5, paths) - width / 2;
    if (Math.abs(reach) < 1) return null;
    const under = pixelAt(image, x, y);
    return reach < 0 ? [blend(hex(color), under, alpha), 3] : [under, 0];
  };
}

const mark = (kind, fields) => ({ id: kind, kind, color: "#df583a", width: 4, font: 30, ...fields });
const points = (...pairs) => pairs.map(([x, y]) => ({ x, y }));

describe("strokes against their geometry", () => {
  const arrowHeads = ([ax, ay], [bx, by], width) => {
    const back = Math.atan2(ay - by, ax - bx);
    const length = Math.min(0.6 * Math.hypot(bx - ax, by - ay), Math.max(12, 4 * width));
    return [-0.48, 0.48].map((turn) => [
      [bx, by],
      [bx + length * Math.cos(back + turn), by + length * Math.sin(back + turn)],
    ]);
  };
  const cases = [
    ["rectangle", mark("rect", { points: points([12, 10], [80, 50]) }), [[[12, 10], [80, 10], [80, 50], [12, 50], [12, 10]]], 4],
    ["rectangle dragged backwards", mark("rect", { width: 8, points: points([80, 50], [12, 10]) }), [[[12, 10], [80, 10], [80, 50], [12, 50], [12, 10]]], 8],
    ["ellipse", mark("ellipse", { width: 6, points: points([10, 8], [86, 56]) }), [ellipsePath(48, 32, 38, 24)], 6],
    ["line", mark("line", { width: 5, color: "#367bc9", points: points([5, 60], [90, 4]) }), [[[5, 60], [90, 4]]], 5],
    ["pen", mark("pen", { width: 3, color: "#33916e", points: points([8, 8], [30, 50], [50, 12], [88, 40]) }), [[[8, 8], [30, 50], [50, 12], [88, 40]]], 3],
    ["arrow", mark("arrow", { width: 4, points: points([10, 50], [80, 14]) }), [[[10, 50], [80, 14]], ...arrowHeads([10, 50], [80, 14], 4)], 4],
  ];
  for (const [name, drawn, paths, width] of cases) {
    it(name, async () => {
      assertPixels(await render(gradient, [drawn]), strokeReference(gradient, paths, width, drawn.color));
    });
  }

  it("highlighter: four times as wide, blended at 38 %", async () => {
    const drawn = mark("highlight", { width: 3, color: "#f5b635", points: points([10, 32], [50, 20], [86, 40]) });
    const paths = [[[10, 32], [50, 20], [86, 40]]];
    assertPixels(await render(gradient, [drawn]), strokeReference(gradient, paths, 12, "#f5b635", 0.38));
  });
});

describe("covers and order", () => {
  it("a cover fills whole pixels, its corners rounded outwards", async () => {
    const result = await render(gradient, [mark("cover", { color: "#242628", points: points([10.3, 12.7], [40.6, 30.2]) })]);
    assertPixels(result, (x, y) =>
      x >= 10 && x < 41 && y >= 12 && y < 31 ? [hex("#242628"), 0] : [pixelAt(gradient, x, y), 0],
    );
  });

  it("marks are drawn in list order", async () => {
    const first = mark("cover", { color: "#ffffff", points: points([0, 0], [50, 50]) });
    const second = mark("cover", { color: "#33916e", points: points([25, 25], [75, 60]) });
    const result = await render(gradient, [first, second]);
    assert.deepEqual(pixelAt(result, 30, 30), hex("#33916e"));
    assert.deepEqual(pixelAt(result, 10, 10), hex("#ffffff"));
  });

  it("a crop gives exactly that part of the rendered image", async () => {
    const marks = [mark("cover", { color: "#367bc9", points: points([20, 20], [60, 40]) })];
    const whole = await render(gradient, marks);
    const cropped = await render(gradient, marks, { x: 10, y: 5, width: 40, height: 30 });
    assert.deepEqual([cropped.width, cropped.height], [40, 30]);
    assertPixels(cropped, (x, y) => [pixelAt(whole, x + 10, y + 5), 0]);
  });
});

describe("mosaics", () => {
  const mosaic = (fields) => mark("mosaic", { width: 8, strength: 50, maskShape: "area", effect: "pixel", ...fields });

  it("pixelates an area in even blocks of the factor, each the colour at its centre", async () => {
    // Width 8 at strength 50: blocks of 8 × 8. On a linear gradient any even
    // filter gives a block the gradient's value at the block's centre.
    const result = await render(gradient, [mosaic({ points: points([16, 16], [80, 48]) })]);
    assertPixels(result, (x, y) => {
      if (x < 16 || x >= 80 || y < 16 || y >= 48) return [pixelAt(gradient, x, y), 0];
      const cx = 16 + Math.floor((x - 16) / 8) * 8 + 3.5;
      const cy = 16 + Math.floor((y - 16) / 8) * 8 + 3.5;
      return [[40 + 2 * cx, 30 + 3 * cy, 128], 6];
    });
  });

  it("pixelates blocks that are truly even", async () => {
    const result = await render(gradient, [mosaic({ width: 16, points: points([16, 16], [80, 48]) })]);
    for (let by = 16; by < 48; by += 16) {
      for (let bx = 16; bx < 80; bx += 16) {
        const first = pixelAt(result, bx, by);
        for (let y = by; y < by + 16; y++) for (let x = bx; x < bx + 16; x++) assert.deepEqual(pixelAt(result, x, y), first);
      }
    }
  });

  it("is clipped to the image when dragged partly outside, and draws nothing entirely outside", async () => {
    const partly = await render(gradient, [mosaic({ points: points([-20, -30], [24, 16]) })]);
    assertPixels(partly, (x, y) => (x < 24 && y < 16 ? null : [pixelAt(gradient, x, y), 0]));
    assert.notDeepEqual(pixelAt(partly, 1, 1), pixelAt(gradient, 1, 1));
    const outside = await render(gradient, [mosaic({ points: points([100, 10], [140, 40]) })]);
    assertPixels(outside, (x, y) => [pixelAt(gradient, x, y), 0]);
  });

  /** Reference for a masked mosaic: the unmasked one inside `inside`, the image outside, rims left out. */
  async function assertMasked(masked, box, reach) {
    const whole = await render(gradient, [mosaic({ ...masked, maskShape: "area", maskAreaShape: "rectangle", points: box })]);
    const result = await render(gradient, [masked]);
    assertPixels(result, (x, y) => {
      const depth = reach(x + 0.5, y + 0.5);
      if (Math.abs(depth) < 1.2) return null;
      return depth > 0 ? [pixelAt(whole, x, y), 1] : [pixelAt(gradient, x, y), 0];
    });
  }

  it("a brush is limited to its stroke and the disc at its first point", async () => {
    const brush = mosaic({ maskShape: "brush", width: 10, points: points([30, 32], [60, 32], [62, 40]) });
    // The brush's area: its points' box grown by the radius 10.
    await assertMasked(brush, points([20, 22], [72, 50]), (x, y) => 10 - distanceToPath(x, y, [[[30, 32], [60, 32], [62, 40]]]));
  });

  it("an elliptic area is limited to its inscribed ellipse", async () => {
    const box = points([16, 8], [80, 56]);
    await assertMasked(mosaic({ maskAreaShape: "ellipse", points: box }), box, (x, y) => {
      const inside = ((x - 48) / 32) ** 2 + ((y - 32) / 24) ** 2 <= 1;
      return (inside ? 1 : -1) * distanceToPath(x, y, [ellipsePath(48, 32, 32, 24)]);
    });
  });

  it("a rounded area is limited to corners of a fifth of its shorter side", async () => {
    const box = points([16, 8], [86, 58]);
    // Radius 10; the corners' centres are 10 in from each side.
    await assertMasked(mosaic({ maskAreaShape: "rounded", points: box }), box, (x, y) => {
      const nx = Math.min(Math.max(x, 26), 76);
      const ny = Math.min(Math.max(y, 18), 48);
      const inBox = x >= 16 && x <= 86 && y >= 8 && y <= 58;
      const edge = Math.min(x - 16, 86 - x, y - 8, 58 - y);
      return x === nx || y === ny ? (inBox ? edge : -1) : 10 - Math.hypot(x - nx, y - ny);
    });
  });

  it("a weak Gaussian blur equals the two-dimensional Gaussian of the area", async () => {
    // Strength 1: ρ 1.31 at scale 1, so the blur is all that changes the area.
    const checker = makeImage(48, 40, (x, y) => ((x >> 2) + (y >> 2)) % 2 ? [230, 40, 60] : [20, 200, 90]);
    const area = { x: 8, y: 6, width: 32, height: 28 };
    const result = await render(checker, [mosaic({ effect: "gaussian", strength: 1, points: points([8, 6], [40, 34]) })]);
    const sigma = 1.31;
    const half = Math.ceil(3 * sigma);
    const weight = (k) => Math.exp(-0.5 * (k / sigma) ** 2);
    const clamp = (value, low, high) => Math.min(high, Math.max(low, value));
    assertPixels(result, (x, y) => {
      if (x < area.x || x >= area.x + area.width || y < area.y || y >= area.y + area.height) return [pixelAt(checker, x, y), 0];
      const sum = [0, 0, 0];
      let total = 0;
      for (let dy = -half; dy <= half; dy++) {
        for (let dx = -half; dx <= half; dx++) {
          const sx = clamp(x + dx, area.x, area.x + area.width - 1);
          const sy = clamp(y + dy, area.y, area.y + area.height - 1);
          const w = weight(dx) * weight(dy);
          pixelAt(checker, sx, sy).forEach((value, channel) => (sum[channel] += w * value));
          total += w;
        }
      }
      return [sum.map((value) => value / total), 2];
    });
  });

  it("a Gaussian blur at strength 50 spreads an edge over about 2.56 ρ", async () => {
    const edge = makeImage(200, 24, (x) => (x < 100 ? [0, 0, 0] : [255, 255, 255]));
    const result = await render(edge, [mosaic({ effect: "gaussian", points: points([0, 0], [200, 24]) })]);
    const row = Array.from({ length: 200 }, (_, x) => pixelAt(result, x, 12)[1]);
    row.slice(1).forEach((value, x) => assert.ok(value >= row[x] - 1, `not rising at ${x + 1}: ${row}`));
    const tenth = row.findIndex((value) => value >= 25.5);
    const ninetieth = row.findIndex((value) => value >= 229.5);
    // ρ 16.5: a Gaussian's 10–90 % rise is 2.56 σ = 42; scaling widens it a little.
    assert.ok(ninetieth - tenth >= 38 && ninetieth - tenth <= 60, `rise ${tenth}–${ninetieth}`);
    assert.ok(Math.abs((tenth + ninetieth) / 2 - 100) <= 6, `centre ${tenth}–${ninetieth}`);
  });
});

/** The page's own measure of `text` in the marks' face, as a reference for the boxes. */
async function measureText(text, size, weight = 400) {
  return page.evaluate(
    ([text, font]) => {
      const context = new OffscreenCanvas(1, 1).getContext("2d");
      context.font = font;
      const metrics = context.measureText(text);
      return { width: metrics.width, ascent: metrics.fontBoundingBoxAscent, descent: metrics.fontBoundingBoxDescent };
    },
    [text, `${weight} ${size}px "PingFang SC", "Noto Sans CJK SC", sans-serif`],
  );
}

/** The pixels of `result` whose colour is within 8 of `color`. */
function pixelsOf(result, color) {
  const found = [];
  for (let y = 0; y < result.height; y++) {
    for (let x = 0; x < result.width; x++) {
      if (pixelAt(result, x, y).every((value, channel) => Math.abs(value - color[channel]) <= 8)) found.push([x, y]);
    }
  }
  return found;
}
const insideBox = ([x, y], box) => x >= box.x && x < box.x + box.width && y >= box.y && y < box.y + box.height;

describe("text", () => {
  const text = (style, color) => mark("text", { text: "标注 Ag", font: 20, color, textStyle: style, points: points([10, 12]) });

  it("plain: letters in the colour, hanging from the point", async () => {
    const { width } = await measureText("标注 Ag", 20);
    const result = await render(white(120, 50), [text("plain", "#367bc9")]);
    const letters = pixelsOf(result, hex("#367bc9"));
    assert.ok(letters.length > 40, `${letters.length} letter pixels`);
    const box = { x: 10, y: 12, width: Math.ceil(width) + 1, height: 26 };
    assert.deepEqual(letters.filter((pixel) => !insideBox(pixel, box)), []);
  });

  it("solid: a box of text width + font/3 by 1.25 fonts or the face's height, letters in the contrast colour", async () => {
    const { width, ascent, descent } = await measureText("标注 Ag", 20);
    const box = { x: 10, y: 12, width: width + 7, height: Math.ceil(Math.max(25, ascent + descent + 5)) };
    for (const [color, contrast] of [["#367bc9", "#ffffff"], ["#f5b635", "#151515"]]) {
      const result = await render(white(120, 50), [text("solid", color)]);
      assertPixels(result, (x, y) => {
        const inside = (x - box.x) * (box.x + box.width - x - 1) >= 0 && (y - box.y) * (box.y + box.height - y - 1) >= 0;
        const rim = x === box.x || x === Math.floor(box.x + box.width - 0.01) || y === box.y || y === box.y + box.height - 1;
        if (!inside) return x === Math.floor(box.x + box.width) ? null : [[255, 255, 255], 0];
        // Letters fill part of the inside; the box's own rim is theirs alone.
        return rim ? [hex(color), 0] : null;
      });
      const letters = pixelsOf(result, hex(contrast)).filter((pixel) => insideBox(pixel, box));
      assert.ok(letters.length > 40, `${letters.length} letter pixels in ${contrast}`);
    }
  });

  it("outline: letters stroked in the colour and filled in the contrast colour, inside the box", async () => {
    const { width } = await measureText("标注 Ag", 20);
    const result = await render(gradient, [text("outline", "#df583a")]);
    // The box and the outline's half width (1.4) around it; descenders may reach below the box.
    const box = { x: 8, y: 10, width: width + 12, height: 36 };
    const changed = [];
    for (let y = 0; y < result.height; y++) {
      for (let x = 0; x < result.width; x++) {
        if (pixelAt(result, x, y).some((value, channel) => value !== pixelAt(gradient, x, y)[channel])) changed.push([x, y]);
      }
    }
    assert.deepEqual(changed.filter((pixel) => !insideBox(pixel, box)), []);
    assert.ok(pixelsOf(result, hex("#df583a")).length > 40);
    assert.ok(pixelsOf(result, [255, 255, 255]).length > 20);
  });
});

describe("tags", () => {
  const tag = (fields) => mark("tag", { font: 20, color: "#f5b635", tagColor: "#367bc9", points: points([40, 32]), ...fields });

  for (const [side, sign] of [["right", 1], ["left", -1]]) {
    it(`an empty tag to the ${side} still draws its dot, pointer and a box two margins wide`, async () => {
      const result = await render(white(96, 64), [tag({ text: "", tagSide: sign < 0 ? "left" : undefined })]);
      const boxNear = 40 + sign * 8;
      const boxFar = 40 + sign * 18;
      assertPixels(result, (x, y) => {
        const cx = x + 0.5;
        const cy = y + 0.5;
        const dot = Math.hypot(cx - 40, cy - 32);
        const [left, right] = [Math.min(boxNear, boxFar), Math.max(boxNear, boxFar)];
        const inBox = cx > left + 1 && cx < right - 1 && cy > 32 - 12.5 + 4 && cy < 32 + 12.5 - 4;
        const outsideAll = dot > 4.5 && (cx < left - 1 || cx > right + 1 || Math.abs(cy - 32) > 13.5) && Math.abs(cy - 32) > 2;
        if (dot < 2.2) return [hex("#367bc9"), 2];
        if (inBox) return [hex("#f5b635"), 0];
        if (outsideAll) return [[255, 255, 255], 0];
        return null;
      });
      // The pointer runs from the dot to the box along the point's row, in the tag colour.
      const [r, , b] = pixelAt(result, 40 + sign * 6, 31);
      assert.ok(255 - r > 255 - b + 20, `pointer pixel ${r},${b}`);
    });
  }

  it("writes its text in the contrast colour inside a box as wide as the text and two margins", async () => {
    const { width } = await measureText("标签", 20);
    const result = await render(white(120, 64), [tag({ text: "标签", color: "#242628" })]);
    const box = { x: 48, y: 19.5, width: width + 10, height: 25 };
    assert.deepEqual(pixelAt(result, Math.floor(box.x + box.width - 2), 22), hex("#242628"));
    assert.deepEqual(pixelAt(result, Math.ceil(box.x + box.width + 1), 32), [255, 255, 255]);
    const letters = pixelsOf(result, [255, 255, 255]).filter((pixel) => insideBox(pixel, box));
    assert.ok(letters.length > 30, `${letters.length} letter pixels`);
  });
});

describe("watermark", () => {
  it("tiles its text over the whole image at its opacity", async () => {
    const drawn = mark("watermark", { text: "WM", font: 12, color: "#000000", watermarkOpacity: 50, points: points([5, 5]) });
    const result = await render(white(160, 120), [drawn]);
    // Nothing darker than black at half strength, and every 40 × 40 tile marked.
    assertPixels(result, (x, y) => [[191, 191, 191], 64]);
    for (let ty = 0; ty < 120; ty += 40) {
      for (let tx = 0; tx < 160; tx += 40) {
        const marked = pixelsOf(result, [128, 128, 128]).filter(([x, y]) => x >= tx && x < tx + 40 && y >= ty && y < ty + 40);
        assert.ok(marked.length > 0, `tile ${tx},${ty} unmarked`);
      }
    }
  });
});

describe("measuring in the real face", () => {
  it("hit testing finds a text in its box and prefers the later of two", async () => {
    const found = await page.evaluate(() => {
      const context = new OffscreenCanvas(1, 1).getContext("2d");
      const first = window.marks.newMark("text", { text: "第一个标注", font: 24, points: [{ x: 10, y: 10 }] });
      const second = window.marks.newMark("cover", { points: [{ x: 60, y: 0 }, { x: 90, y: 50 }] });
      const marks = [first, second];
      const box = window.marks.markBounds(context, first);
      return {
        inText: window.marks.hitTest(context, marks, { x: 20, y: 20 }, 1)?.kind,
        onBoth: window.marks.hitTest(context, marks, { x: 70, y: 20 }, 1)?.kind,
        beyond: window.marks.hitTest(context, marks, { x: box.x + box.width + 2, y: 60 }, 1)?.kind ?? null,
        boxWidth: box.width,
        textWidth: context.measureText("第一个标注").width,
      };
    });
    assert.equal(found.inText, "text");
    assert.equal(found.onBoth, "cover");
    assert.equal(found.beyond, null);
    assert.ok(found.boxWidth > 5 * 24, `box ${found.boxWidth} for five characters of 24`);
  });

  it("fits three lines of translation into 300 × 60 at 16 at most", async () => {
    const marks = await page.evaluate(() =>
      window.marks.fitOverlayText(new OffscreenCanvas(1, 1).getContext("2d"), { x: 5, y: 5, width: 300, height: 60 }, "第一行\nsecond line\n第三行"),
    );
    assert.deepEqual(marks.map((mark) => mark.kind), ["cover", "text", "text", "text"]);
    const size = marks[1].font;
    assert.ok(size <= 16 && size > 15.9, `size ${size}`);
  });
});
