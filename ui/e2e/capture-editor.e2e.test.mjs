// SPDX-License-Identifier: MIT
// The capture editor in Chromium against a real quilo-devserver holding a
// fixture capture: drawing, undo and redo, crop then draw, the exported PNG,
// the keyboard, and translation in place through a fake model provider.
import assert from "node:assert/strict";
import { test } from "node:test";
import { openProgramPage, pageSession, requireCommands, screenshotsInBothSchemes } from "./harness.mjs";
import { holdCapture, textPicture } from "./capture-fixture.mjs";

const session = pageSession({ startEachTest: false });

/**
 * Resolves once `read()` gives `expected` (compared as JSON). Recognition and
 * translation run as real processes on a busy machine: the patience is long,
 * and a state that never comes fails with what was read last.
 */
async function eventually(read, expected, message) {
  const deadline = Date.now() + 90_000;
  while (Date.now() < deadline) {
    if (JSON.stringify(await read()) === JSON.stringify(expected)) return;
    await new Promise((resolve) => setTimeout(resolve, 100));
  }
  assert.deepEqual(await read(), expected, message);
}

const EDITOR_COMMANDS = ["editor_image", "editor_output", "close_editor", "editor_result_layout"];

/** Starts a program holding `lines` as the capture with `entry`, and opens the editor on it. */
async function openEditor(t, entry, lines, { provider = null, width = 400, size = 30 } = {}) {
  await session.start(provider ? { provider } : {});
  if (!(await requireCommands(t, session.devserver, EDITOR_COMMANDS))) return null;
  if (provider && !session.provider) {
    t.skip("needs QUILO_FAKE_PROVIDER");
    return null;
  }
  const opened = await openProgramPage(session, "", "panel-root");
  // Narrower than the panel window, so the canvas shows the image at its own size.
  await holdCapture(session.devserver, await textPicture(opened.page, lines, { width, size }), entry);
  await opened.page.getByRole("button", { name: "区域截图", exact: true }).click();
  await opened.page.locator('[data-testid="editor-canvas"]').waitFor();
  await eventually(() => opened.page.getByTestId("editor-status-text").textContent(), "");
  return { ...opened, outputs: recordOutputs(opened.page) };
}

/** The images the page hands to the program, with their actions. */
function recordOutputs(page) {
  const outputs = [];
  page.on("request", (request) => {
    if (new URL(request.url()).pathname !== "/invoke/editor_output") return;
    outputs.push({ action: request.headers()["x-action"], png: request.postDataBuffer().toString("base64") });
  });
  return outputs;
}

const canvas = (page) => page.getByTestId("editor-canvas");
const button = (page, name) => page.getByRole("button", { name, exact: true });
const TOOL_NAMES = { mosaic: "马赛克", text: "文字", tag: "标签", rect: "矩形", watermark: "水印" };

/** Drags on the canvas between two points given in canvas pixels. */
async function dragOnCanvas(page, from, to) {
  const box = await canvas(page).boundingBox();
  await page.mouse.move(box.x + from[0], box.y + from[1]);
  await page.mouse.down();
  await page.mouse.move(box.x + (from[0] + to[0]) / 2, box.y + (from[1] + to[1]) / 2);
  await page.mouse.move(box.x + to[0], box.y + to[1]);
  await page.mouse.up();
}

/** The canvas's pixel size and the colours at the given pixels. */
async function canvasPixels(page, points) {
  return canvas(page).evaluate((element, points) => {
    const context = element.getContext("2d");
    const colours = points.map(([x, y]) => Array.from(context.getImageData(x, y, 1, 1).data.slice(0, 3)));
    return { width: element.width, height: element.height, colours };
  }, points);
}

/** A PNG's size and the colours at the given pixels, decoded by the page. */
async function pngPixels(page, base64, points) {
  return page.evaluate(
    async ([base64, points]) => {
      const bytes = Uint8Array.from(atob(base64), (c) => c.charCodeAt(0));
      const bitmap = await createImageBitmap(new Blob([bytes], { type: "image/png" }));
      const canvas = new OffscreenCanvas(bitmap.width, bitmap.height);
      const context = canvas.getContext("2d");
      context.drawImage(bitmap, 0, 0);
      const colours = points.map(([x, y]) => Array.from(context.getImageData(x, y, 1, 1).data.slice(0, 3)));
      return { width: bitmap.width, height: bitmap.height, colours };
    },
    [base64, points],
  );
}

const RED = [223, 88, 58];
const WHITE = [255, 255, 255];
const near = (actual, expected, tolerance = 24) => actual.every((value, i) => Math.abs(value - expected[i]) <= tolerance);

test("annotate, undo and redo, crop then draw, and save the edited image", async (t) => {
  const opened = await openEditor(t, "rect", ["Annotate me", "second line"]);
  if (!opened) return;
  const { page, problems, outputs } = opened;
  const undoButton = button(page, "撤销");
  const redoButton = button(page, "重做");
  assert.equal(await undoButton.isDisabled(), true);

  // A rectangle from (250, 10) to (350, 60), right of the text: its left edge is red.
  const edge = async () => (await canvasPixels(page, [[250, 35]])).colours[0];
  await dragOnCanvas(page, [250, 10], [350, 60]);
  await eventually(async () => near(await edge(), RED), true);
  assert.equal(await undoButton.isEnabled(), true);
  await undoButton.click();
  await eventually(async () => near(await edge(), WHITE), true);
  assert.equal(await redoButton.isEnabled(), true);
  await redoButton.click();
  await eventually(async () => near(await edge(), RED), true);

  // Cropping to (200, 5)–(390, 85) leaves a 190 × 80 image, the rectangle inside it.
  const { width: fullWidth } = await canvasPixels(page, []);
  await button(page, "裁剪").click();
  await dragOnCanvas(page, [200, 5], [390, 85]);
  await eventually(async () => {
    const { width, height } = await canvasPixels(page, []);
    return [width, height];
  }, [190, 80]);
  assert.equal(await button(page, "选择").getAttribute("aria-pressed"), "true", "a crop hands over to the selection tool");

  // A line drawn on the cropped canvas lands in full-image pixels, so it stays put when the crop goes.
  await button(page, "直线").click();
  await dragOnCanvas(page, [120, 20], [120, 70]);
  await eventually(async () => near((await canvasPixels(page, [[120, 45]])).colours[0], RED), true);

  await button(page, "保存 PNG").click();
  await eventually(() => outputs.map((output) => output.action), ["save_png"]);
  const saved = await pngPixels(page, outputs[0].png, [[50, 30], [120, 45], [180, 70]]);
  assert.equal(saved.width, 190);
  assert.equal(saved.height, 80);
  assert.ok(near(saved.colours[0], RED), `rectangle edge ${saved.colours[0]}`);
  assert.ok(near(saved.colours[1], RED), `line ${saved.colours[1]}`);
  assert.ok(near(saved.colours[2], WHITE), `background ${saved.colours[2]}`);

  // Undoing the line, then the crop, gives the full image back with the rectangle.
  await undoButton.click();
  await undoButton.click();
  await eventually(async () => (await canvasPixels(page, [])).width, fullWidth);
  assert.ok(near((await canvasPixels(page, [[320, 45]])).colours[0], WHITE), "the line went with its undo");
  assert.ok(near(await edge(), RED));
  assert.deepEqual(problems, []);
});

test("the keyboard: undo, redo, delete, finish with Enter, and Escape", async (t) => {
  const opened = await openEditor(t, "ellipse", ["Keys"]);
  if (!opened) return;
  const { page, problems, outputs, calls } = opened;
  await dragOnCanvas(page, [20, 10], [120, 50]);
  const marked = async () => !near((await canvasPixels(page, [[70, 10]])).colours[0], WHITE);
  await eventually(marked, true);
  await page.keyboard.press("Control+z");
  await eventually(marked, false);
  await page.keyboard.press("Control+Shift+Z");
  await eventually(marked, true);

  // The selection tool picks the ellipse at its outline; Delete removes it.
  await button(page, "选择").click();
  const box = await canvas(page).boundingBox();
  await page.mouse.click(box.x + 70, box.y + 10);
  await eventually(() => button(page, "删除").isEnabled(), true);
  await canvas(page).focus().catch(() => {});
  await page.keyboard.press("Delete");
  await eventually(marked, false);

  // Every tool's options are reached by Tab: the line width strip of the pen.
  await button(page, "画笔").click();
  await button(page, "画笔").focus();
  let reached = false;
  for (let step = 0; step < 40 && !reached; step++) {
    await page.keyboard.press("Tab");
    reached = (await page.evaluate(() => document.activeElement?.getAttribute("aria-label"))) === "线宽 8 像素";
  }
  assert.ok(reached, "the width strip is reachable by keyboard");
  await page.keyboard.press("Enter");
  assert.equal(await page.getByRole("button", { name: "线宽 8 像素" }).getAttribute("aria-pressed"), "true");

  // Enter away from a button finishes: the image goes out to be copied.
  await page.locator("body").focus();
  await page.evaluate(() => document.activeElement instanceof HTMLElement && document.activeElement.blur());
  await page.keyboard.press("Enter");
  await eventually(() => outputs.map((output) => output.action), ["copy"]);

  // Escape cancels the editor and forgets the capture. Keys wait while the
  // copy above is still being answered, so Escape is pressed until it counts.
  const editor = page.getByTestId("capture-editor");
  for (let tries = 0; tries < 60 && (await editor.count()) > 0; tries++) {
    await page.keyboard.press("Escape");
    await editor.waitFor({ state: "detached", timeout: 1000 }).catch(() => {});
  }
  assert.equal(await editor.count(), 0, "Escape closed the editor");
  await eventually(() => calls.some((call) => call.command === "discard_image"), true);
  assert.deepEqual(problems, []);
});

test("a tag near the right edge opens to the left; a click on its dot flips it", async (t) => {
  const opened = await openEditor(t, "tag", ["Tags"]);
  if (!opened) return;
  const { page, problems } = opened;
  const box = await canvas(page).boundingBox();
  const { width } = await canvasPixels(page, []);
  const dot = [width - 20, 40];
  await page.mouse.click(box.x + dot[0], box.y + dot[1]);
  const field = page.getByRole("textbox", { name: "标签文字" });
  await field.fill("标签");
  await field.press("Enter");
  // The label's box lies left of the dot: 0.4 × font away, here 12 pixels.
  const leftOfDot = async () => near((await canvasPixels(page, [[dot[0] - 20, dot[1]]])).colours[0], RED);
  await eventually(leftOfDot, true);
  await page.mouse.click(box.x + dot[0] + 2, box.y + dot[1]);
  await eventually(leftOfDot, false);
  assert.equal(await page.getByRole("textbox", { name: "标签文字" }).count(), 0, "a click on the dot opens no field");
  assert.deepEqual(problems, []);
});

test("Escape with the result pane open closes only the pane", async (t) => {
  const opened = await openEditor(t, "review", ["Read me"]);
  if (!opened) return;
  const { page, problems, calls } = opened;
  const pane = page.getByRole("region", { name: "取出文字结果" });
  await pane.waitFor();
  assert.equal(await button(page, "矩形").isDisabled(), true, "the toolbar takes no input under the pane");
  await page.keyboard.press("Escape");
  await pane.waitFor({ state: "detached" });
  assert.equal(await page.getByTestId("capture-editor").count(), 1);
  assert.deepEqual(
    calls.filter((call) => call.command === "editor_result_layout").map((call) => call.args.show),
    [true, false],
  );
  assert.equal(await button(page, "矩形").isEnabled(), true);
  await page.keyboard.press("Escape");
  await page.getByTestId("capture-editor").waitFor({ state: "detached" });
  assert.deepEqual(problems, []);
});

test("the toolbar band fits the smallest editor, in both schemes", async (t) => {
  // The smallest editor: a region of 100 × 50 gets a window 320 wide with a 190-point band.
  const opened = await openEditor(t, "mosaic", ["S"], { width: 100, size: 19 });
  if (!opened) return;
  const { page, problems } = opened;
  const viewport = { width: 320, height: 240 };
  await page.setViewportSize(viewport);
  const settings = {
    mosaic: async () => page.getByRole("radio", { name: "框选打码" }).click(),
    text: async () => {},
    tag: async () => {},
    rect: async () => {},
    watermark: async () => page.getByRole("textbox", { name: "水印内容" }).fill("机密"),
  };
  for (const [tool, setUp] of Object.entries(settings)) {
    await button(page, TOOL_NAMES[tool]).click();
    await setUp();
    const clipped = await page.getByTestId("capture-editor").evaluate((editor) => {
      const { innerWidth: width, innerHeight: height } = window;
      return Array.from(editor.querySelectorAll("button, select, input, [role=status]"))
        .filter((element) => element.getClientRects().length > 0)
        .filter((element) => {
          const box = element.getBoundingClientRect();
          return box.left < 0 || box.top < 0 || box.right > width || box.bottom > height;
        })
        .map((element) => `${element.localName} ${element.getAttribute("aria-label") ?? element.textContent}`);
    });
    await screenshotsInBothSchemes(page, `capture-editor-smallest-${tool}`, viewport);
    assert.deepEqual(clipped, [], `${tool}: clipped controls`);
  }
  assert.deepEqual(problems, []);
});

test("translating in place covers the text; another target adds a second layer that one undo removes", async (t) => {
  const opened = await openEditor(t, "select", ["Good morning everyone"], { provider: "openai-chat-completions" });
  if (!opened) return;
  const { page, problems, calls } = opened;
  const { devserver, provider } = session;
  await devserver.invoke("save_personal_profile", {
    profile: { id: "personal", name: "Fake", endpoint: provider.endpoint, protocol: "openai-chat-completions", model: "m" },
    key: provider.key,
  });
  await devserver.invoke("set_ui_option", { name: "services", value: ["personal"] });
  const status = () => page.getByTestId("editor-status-text").textContent();

  const snapshot = () => canvas(page).evaluate((element) => element.toDataURL());
  const bare = await snapshot();

  await page.getByTestId("editor-overlay").click();
  await eventually(status, "译文已覆盖，可撤销、复制或保存");
  const overlays = () => calls.filter((call) => call.command === "translate_overlay").map((call) => call.args);
  assert.equal(overlays().length, 1);
  assert.deepEqual({ ...overlays()[0], id: undefined, text: overlays()[0].text.trim() }, {
    id: undefined,
    text: "Good morning everyone",
    source: "en",
    target: "zh-Hans",
    channel: { kind: "personal", profileId: "personal" },
  });
  const translated = await snapshot();
  assert.notEqual(translated, bare);

  // Read again, the edited image says what the provider answered, where the source line was.
  await button(page, "取出文字").click();
  const pane = page.getByRole("region", { name: "取出文字结果" });
  await pane.waitFor();
  assert.match(await pane.getByRole("textbox").inputValue(), /译文/);
  await button(page, "返回标注").click();

  await page.getByRole("combobox", { name: "截图翻译目标语言" }).selectOption("ja");
  await eventually(() => overlays().length, 2);
  await eventually(status, "译文已覆盖，可撤销、复制或保存");
  assert.equal(overlays()[1].target, "ja");
  assert.notEqual(await snapshot(), translated);

  // One undo takes the second layer away, the next the first.
  await button(page, "撤销").click();
  await eventually(snapshot, translated);
  await button(page, "撤销").click();
  await eventually(snapshot, bare);
  assert.equal(await button(page, "撤销").isDisabled(), true);
  assert.deepEqual(problems, []);
});
