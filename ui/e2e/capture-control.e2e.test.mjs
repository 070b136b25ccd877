// SPDX-License-Identifier: MIT
// The capture control in the panel's header, in Chromium against a real
// quilo-devserver holding a fixture capture: each overlay entry that needs no
// editor exports and says so, and the capture is forgotten afterwards.
import assert from "node:assert/strict";
import { mkdir, mkdtemp, readdir, rm, writeFile } from "node:fs/promises";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { after, before, test } from "node:test";
import { eventually, openProgramPage, pageSession, requireCommands } from "./harness.mjs";
import { holdCapture, textPicture } from "./capture-fixture.mjs";

const session = pageSession();

// The development host saves finished captures into the desktop's pictures
// folder: a folder of this test file's own, named in a user-dirs file.
let config;
let pictures;
before(async () => {
  config = await mkdtemp(join(tmpdir(), "quilo-capture-config-"));
  pictures = join(config, "pictures");
  await mkdir(pictures);
  await writeFile(join(config, "user-dirs.dirs"), `XDG_PICTURES_DIR="${pictures}"\n`);
  process.env.XDG_CONFIG_HOME = config;
});
after(async () => rm(config, { recursive: true, force: true }));

const openPanel = () => openProgramPage(session, "", "panel-root");
const statusLine = (page) => page.getByTestId("status-line");
const cameraButton = (page, name = "区域截图") => page.getByRole("button", { name, exact: true });
const commandsOf = (calls) => calls.map((call) => call.command).filter((command) => /capture|image|editor/.test(command));

test("finishing on the overlay saves the capture, says so and forgets it", async () => {
  const { page, problems, calls } = await openPanel();
  await holdCapture(session.devserver, await textPicture(page, ["Saved"]), "finish");
  await cameraButton(page).click();
  await eventually(() => statusLine(page).textContent(), "PNG 已保存");
  const saved = await readdir(pictures);
  assert.ok(saved.some((name) => /^Quilo 截图 \d{8}-\d{6}-\d{3}(-\d+)?\.png$/.test(name)), saved.join(", "));
  await eventually(() => commandsOf(calls), ["start_capture", "export_image", "discard_image"]);
  assert.equal(calls.find((call) => call.command === "export_image").args.action, "finish");
  await cameraButton(page).waitFor();
  assert.deepEqual(problems, []);
});

test("a save dialog closed without saving says nothing and forgets the capture", async () => {
  const { page, problems, calls } = await openPanel();
  await holdCapture(session.devserver, await textPicture(page, ["Dialog"]), "save_png");
  await page.getByTestId("capture-start").click();
  await eventually(() => commandsOf(calls), ["start_capture", "export_image", "discard_image"]);
  assert.equal(await statusLine(page).textContent(), "");
  assert.deepEqual(problems, []);
});

test("the capture shortcut starts a capture; a failing start says so", async () => {
  const { page, problems, calls } = await openPanel();
  // Nothing is held: the development host's overlay has nothing to select.
  await session.devserver.emit("capture-shortcut");
  await eventually(() => statusLine(page).textContent(), "截图失败，请重新选择区域。");
  assert.deepEqual(commandsOf(calls), ["start_capture"]);
  assert.equal(await cameraButton(page).isEnabled(), true);
  assert.deepEqual(problems, []);
});

test("reviewing a capture: its text in the editor's pane, then in the panel's input, waiting for Enter", async (t) => {
  const editor = ["editor_image", "editor_output", "close_editor", "editor_result_layout", "resume_editor"];
  if (!(await requireCommands(t, session.devserver, editor))) return;
  const { page, problems, calls } = await openPanel();
  await holdCapture(session.devserver, await textPicture(page, ["Hello capture"]), "review");
  await cameraButton(page).click();
  const pane = page.getByRole("region", { name: "取出文字结果" });
  await pane.waitFor();
  assert.equal((await pane.getByRole("textbox").inputValue()).trim(), "Hello capture");

  await pane.getByRole("button", { name: "翻译取出文字", exact: true }).click();
  await eventually(() => statusLine(page).textContent(), "已提取，请核对原文后按 Enter 翻译");
  const input = page.getByRole("textbox", { name: "原文", exact: true });
  assert.equal((await input.inputValue()).trim(), "Hello capture");
  assert.equal(await page.getByTestId("capture-editor").count(), 0);
  assert.equal(await page.getByTestId("results").count(), 0);
  const outputs = calls.filter((call) => call.command === "editor_output").length;
  assert.equal(outputs, 2, "the image goes out before reading it and before handing its text over");

  // The capture stays: the editor comes back for it, and the text that came from it goes.
  await page.getByRole("button", { name: "返回截图编辑", exact: true }).click();
  await page.getByTestId("capture-editor").waitFor();
  // The panel stays under the editor, out of sight.
  await eventually(() => page.locator('[aria-label="原文"]').inputValue(), "");
  assert.deepEqual(problems, []);
});

test("translating from the overlay: the editor hands the image over and the panel reads it, waiting for Enter", async (t) => {
  const editor = ["editor_image", "editor_output", "close_editor"];
  if (!(await requireCommands(t, session.devserver, editor))) return;
  const { page, problems, calls } = await openPanel();
  await holdCapture(session.devserver, await textPicture(page, ["Translate this"]), "translate");
  await cameraButton(page).click();
  // The panel reads the image after the editor closed: recognition, which
  // may start the text reader first, takes seconds on a busy machine.
  await page.waitForFunction(
    (expected) => document.querySelector('[data-testid="status-line"]')?.textContent === expected,
    "已提取，请核对原文后按 Enter 翻译",
    { timeout: 90_000 },
  );
  const input = page.getByRole("textbox", { name: "原文", exact: true });
  assert.equal((await input.inputValue()).trim(), "Translate this");
  assert.deepEqual(
    commandsOf(calls).filter((command) => command !== "editor_result_layout"),
    ["start_capture", "editor_image", "editor_output", "close_editor"],
  );
  const order = calls.map((call) => call.command);
  assert.ok(order.indexOf("extract_text") > order.indexOf("close_editor"), "the panel reads the handed-over image");
  await page.getByRole("button", { name: "返回截图编辑", exact: true }).waitFor();
  assert.deepEqual(problems, []);
});
